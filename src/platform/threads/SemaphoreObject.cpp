#include "platform/threads/SemaphoreObject.h"

#include <cstdint>

#include "platform/threads/WaitCondition.h"

namespace plat {

SemaphoreObject::SemaphoreObject(LONG initialCount, LONG maximumCount)
    : maximum_(maximumCount), count_(initialCount) {}

DWORD SemaphoreObject::Wait(DWORD timeoutMs) {
  std::unique_lock lock(mutex_);
  if (!WaitUntilReady(available_, lock, timeoutMs, [this] { return count_ > 0; })) {
    return kWaitTimeout;
  }
  --count_;
  return kWaitObject0;
}

bool SemaphoreObject::Release(LONG count, LONG* previousCount) {
  {
    std::lock_guard lock(mutex_);
    if (int64_t{count_} + count > maximum_) return false;
    *previousCount = count_;
    count_ += count;
  }
  available_.notify_all();
  return true;
}

void SemaphoreObject::GiveBackWait() {
  {
    std::lock_guard lock(mutex_);
    if (count_ < maximum_) ++count_;
  }
  available_.notify_all();
}

}  // namespace plat
