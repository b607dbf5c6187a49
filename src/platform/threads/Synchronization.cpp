/*
 * Puts the Windows calls for waits, semaphores and critical sections over the platform's own
 * objects. A wait or a release first uses up an injected fault if one is pending, then turns the
 * handle into a shared object and works on that, reporting failure through the last error.
 * Critical sections use no handles: each is a std::recursive_mutex built in the caller's memory,
 * usable only between its initialisation and its deletion.
 */
#include "platform/threads/Synchronization.h"

#include <new>

#include "platform/system/HandleTable.h"
#include "platform/system/World.h"
#include "platform/threads/MachineThreads.h"
#include "platform/threads/SemaphoreNames.h"
#include "platform/threads/SemaphoreObject.h"
#include "platform/threads/ThreadFaults.h"
#include "platform/threads/Threads.h"

namespace {

// The mutex was made by placement new in a byte array, so launder is needed to reach it through
// that storage.
std::recursive_mutex& LockOf(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->lock));
}

bool ValidSemaphoreCounts(LONG initialCount, LONG maximumCount) {
  return maximumCount > 0 && initialCount >= 0 && initialCount <= maximumCount;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  if (plat::Current<plat::ThreadFaults>().Take(plat::ThreadFaults::Kind::Wait)) {
    SetLastError(ERROR_GEN_FAILURE);
    return WAIT_FAILED;
  }
  // Declared before `waiting` and so destroyed after it: the guard's destructor may still call
  // GiveBackWait on the object.
  std::shared_ptr<plat::KernelObject> object = plat::ObjectOfHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // The object is held for the wait: a process ending meanwhile cannot take it away.
  plat::MachineThreads::Waiting waiting;
  const DWORD result = object->Wait(timeoutMs);
  // A timeout took nothing, so only a satisfied wait is recorded for giving back.
  if (result == WAIT_OBJECT_0) waiting.Granted(*object);
  return result;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount,
                        LPCWSTR name) {
  // Checked before the name is looked up, so bad counts fail even for a semaphore that exists.
  if (!ValidSemaphoreCounts(initialCount, maximumCount)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<plat::SemaphoreObject> semaphore;
  bool existed = false;
  if (name == nullptr) {
    semaphore = std::make_shared<plat::SemaphoreObject>(initialCount, maximumCount);
  } else {
    semaphore = plat::Current<plat::SemaphoreNames>().FindOrCreate(name, initialCount,
                                                                   maximumCount, &existed);
  }
  HANDLE handle =
      plat::ToHandle<HANDLE>(plat::World::Current().Handles().Insert(std::move(semaphore)));
  // Set on success too: ERROR_ALREADY_EXISTS is how the caller learns that its counts were
  // ignored.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  if (plat::Current<plat::ThreadFaults>().Take(plat::ThreadFaults::Kind::Release)) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  auto object =
      plat::World::Current().Handles().Lookup<plat::SemaphoreObject>(plat::HandleValue(semaphore));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Release writes through its pointer unconditionally on success, while the caller may pass null.
  LONG previous = 0;
  if (!object->Release(releaseCount, &previous)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount != nullptr) *previousCount = previous;
  return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  new (section->lock) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  // Ends the mutex but frees nothing, as the memory is the caller's.
  LockOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return LockOf(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).unlock(); }
