#pragma once

#include "platform/system/KernelObject.h"

namespace plat {

// A counting semaphore with a maximum. Waiting takes one from the count (waiting
// while it is 0); releasing adds to it, never beyond the maximum. The count is kept
// under the machine's wait lock (plat::MachineWaits).
class SemaphoreObject : public KernelObject {
 public:
  // Requires 0 <= initialCount <= maximumCount and maximumCount > 0.
  SemaphoreObject(LONG initialCount, LONG maximumCount);

  DWORD Wait(DWORD timeoutMs) override;
  void GiveBackWait() override;

  // Adds `count` (> 0) and answers the count before in *previousCount. False, changing
  // nothing, when the count would exceed the maximum.
  [[nodiscard]] bool Release(LONG count, LONG* previousCount);

 private:
  const LONG maximum_;
  LONG count_;
};

}  // namespace plat
