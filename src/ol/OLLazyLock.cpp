#include "ol/OLLazyLock.h"

OLLazyLock::~OLLazyLock() { delete mutex_.exchange(nullptr, std::memory_order_acq_rel); }

void OLLazyLock::Enter() { Mutex().lock(); }

void OLLazyLock::Leave() { mutex_.load(std::memory_order_acquire)->unlock(); }

bool OLLazyLock::IsInitialized() const {
  return mutex_.load(std::memory_order_acquire) != nullptr;
}

std::recursive_mutex& OLLazyLock::Mutex() {
  std::recursive_mutex* mutex = mutex_.load(std::memory_order_acquire);
  if (mutex != nullptr) return *mutex;
  std::lock_guard<std::mutex> creating(creation_);
  mutex = mutex_.load(std::memory_order_relaxed);
  if (mutex == nullptr) {
    mutex = new std::recursive_mutex;
    mutex_.store(mutex, std::memory_order_release);
  }
  return *mutex;
}
