#pragma once

#include <cstdint>

#include "pipeline/services/GLock.h"
#include "platform/WinTypes.h"

// A lock on a Windows semaphore of initial count 1 and maximum 1: a mutex that any
// thread may release.
class GSemaphoreLock : public GLock {
 public:
  static constexpr int32_t kWaitFailed = -1;

  GSemaphoreLock();
  // Closes the semaphore.
  ~GSemaphoreLock() override;

  // 0, or kReleaseFailed when the semaphore was not held (or is missing).
  int32_t Release() override;
  // Waits without time-out: 0, or kWaitFailed.
  int32_t Wait() override;

 private:
  HANDLE semaphore_;
};
