/*
 * Keeps a semaphore's count under the machine's wait lock, and wakes waiters once a change is made
 * and the lock dropped.
 */
#include "platform/threads/SemaphoreObject.h"

#include <cstdint>

#include "platform/threads/MachineWaits.h"

namespace plat {

SemaphoreObject::SemaphoreObject(LONG initialCount, LONG maximumCount)
    : maximum_(maximumCount), count_(initialCount) {}

DWORD SemaphoreObject::Wait(DWORD timeoutMs) {
  std::unique_lock lock(MachineWaits::Lock());
  // On success the lock is held again, so no other thread can take the unit before the decrement.
  if (!MachineWaits::WaitUntil(lock, timeoutMs, [this] { return count_ > 0; })) return kWaitTimeout;
  --count_;
  return kWaitObject0;
}

bool SemaphoreObject::Release(LONG count, LONG* previousCount) {
  {
    std::lock_guard lock(MachineWaits::Lock());
    // Summed in 64 bits, since 2147483647 + 1 would overflow a LONG instead of exceeding the
    // maximum.
    if (int64_t{count_} + count > maximum_) return false;
    *previousCount = count_;
    count_ += count;
  }
  MachineWaits::Changed();
  return true;
}

void SemaphoreObject::GiveBackWait() {
  {
    std::lock_guard lock(MachineWaits::Lock());
    // Releases made since the wait may have filled the count already; the maximum still holds
    // then.
    if (count_ < maximum_) ++count_;
  }
  MachineWaits::Changed();
}

}  // namespace plat
