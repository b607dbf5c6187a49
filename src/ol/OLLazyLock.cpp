#include "ol/OLLazyLock.h"

namespace {

// A word that names the calling thread: the address of a thread-local byte, which no other
// live thread shares.
const void* ThisThread() {
  static thread_local const char token = 0;
  return &token;
}

}  // namespace

OLLazyLock::~OLLazyLock() {
  owner_.store(nullptr, std::memory_order_relaxed);
  depth_ = 0;
  state_.store(kEnded, std::memory_order_release);
}

void OLLazyLock::Enter() {
  const void* self = ThisThread();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  uint32_t expected = kFree;
  if (!state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed)) {
    TakeWhenFree();
  }
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void OLLazyLock::Leave() {
  if (--depth_ != 0) return;
  owner_.store(nullptr, std::memory_order_relaxed);
  if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor) state_.notify_one();
}

bool OLLazyLock::IsInitialized() const { return state_.load(std::memory_order_acquire) != kEnded; }

// A waiter marks the word as waited for whenever it looks, so that the holder's leave
// wakes a sleeper; the thread that then finds the word free holds it, still marked, and
// its own leave wakes the next one. A lock ended while a thread waits is taken as free.
void OLLazyLock::TakeWhenFree() {
  uint32_t expected = kEnded;
  state_.compare_exchange_strong(expected, kFree, std::memory_order_relaxed);
  expected = kFree;
  if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed)) return;
  for (uint32_t seen = state_.exchange(kWaitedFor, std::memory_order_acquire); seen != kFree && seen != kEnded;
       seen = state_.exchange(kWaitedFor, std::memory_order_acquire)) {
    state_.wait(kWaitedFor, std::memory_order_relaxed);
  }
}
