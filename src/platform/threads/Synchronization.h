#pragma once
// Waiting on kernel objects, semaphores and critical sections.

#include <mutex>

#include "platform/WinTypes.h"
#include "platform/system/KernelObject.h"
#include "platform/system/LastError.h"

inline constexpr DWORD WAIT_OBJECT_0 = plat::kWaitObject0;
inline constexpr DWORD WAIT_FAILED = plat::kWaitFailed;
static_assert(WAIT_TIMEOUT == plat::kWaitTimeout);

// Waits until `handle` is signalled (a thread has ended; a semaphore's count is
// above 0, which the wait then takes one from), at most timeoutMs milliseconds of the
// machine's time (0: only looks; INFINITE: for ever; see plat::MachineWaits). WAIT_FAILED with ERROR_INVALID_HANDLE when
// the handle is not open or not waitable.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);

// A semaphore with `initialCount` (0 ... maximumCount) and `maximumCount` (> 0).
// A named one that exists already is opened instead, with ERROR_ALREADY_EXISTS;
// otherwise the last error is ERROR_SUCCESS. Security attributes are ignored.
[[nodiscard]] HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                                      LPCWSTR name);

// Adds `releaseCount` (> 0) to the count, answering the count before in
// *previousCount when given. FALSE with ERROR_TOO_MANY_POSTS, changing nothing,
// when the count would exceed the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// A recursive lock in memory owned by the caller, initialised and deleted explicitly.
struct CRITICAL_SECTION {
  alignas(std::recursive_mutex) unsigned char lock[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
// The owning thread may enter again; it leaves as often as it entered.
void EnterCriticalSection(LPCRITICAL_SECTION section);
[[nodiscard]] BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
