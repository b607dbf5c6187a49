#include "ol/OLLazyLock.h"

#include <new>

OLLazyLock::~OLLazyLock() {
  if (std::recursive_mutex* mutex = mutex_.exchange(nullptr, std::memory_order_acq_rel)) mutex->~recursive_mutex();
}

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
    mutex = new (storage_) std::recursive_mutex;
    mutex_.store(mutex, std::memory_order_release);
  }
  return *mutex;
}
