/*
 * Turns a Windows semaphore into a lock: Wait takes its single count and Release puts it back.
 * Without a semaphore both answer their failure codes.
 */
#include "driver/GSemaphoreLock.h"

#include "platform/system/Handles.h"
#include "platform/threads/Synchronization.h"

GSemaphoreLock::GSemaphoreLock() : semaphore_(CreateSemaphoreW(nullptr, 1, 1, nullptr)) {}

GSemaphoreLock::~GSemaphoreLock() {
  if (semaphore_ != nullptr) CloseHandle(semaphore_);
}

int32_t GSemaphoreLock::Release() {
  if (semaphore_ == nullptr || !ReleaseSemaphore(semaphore_, 1, nullptr)) return kReleaseFailed;
  return 0;
}

int32_t GSemaphoreLock::Wait() {
  // The semaphore knows no owner, so a thread that waits twice without a release between blocks.
  if (semaphore_ == nullptr || WaitForSingleObject(semaphore_, INFINITE) != WAIT_OBJECT_0) return kWaitFailed;
  return 0;
}
