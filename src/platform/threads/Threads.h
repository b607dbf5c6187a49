#pragma once
// Threads of the process: starting and ending them, their handles and ids.

#include <functional>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/system/KernelObject.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

inline constexpr DWORD STILL_ACTIVE = 259;

// Creation flags. The stack size is only a hint (on the system it is the initial
// commit, not a limit): threads get the host's default stack. Suspended creation is
// not supported and fails with ERROR_NOT_SUPPORTED.
inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x10000;

inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;

// Starts `start(parameter)` on a new thread. Answers a handle that becomes signalled
// when the thread ends, and the thread's id in *threadId when given; null with the
// last error when no thread was started.
[[nodiscard]] HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                  LPVOID parameter, DWORD creationFlags, LPDWORD threadId);

// Ends the calling thread with `exitCode`. The thread's stack is unwound by an
// exception that CreateThread's start-up code catches: destructors run, and a
// `catch (...)` on the way that does not rethrow would keep the thread alive, so
// code under a thread routine must rethrow what it does not know. Only threads
// started by CreateThread can end this way; in any other thread it aborts.
[[noreturn]] void ExitThread(DWORD exitCode);

// FALSE with ERROR_INVALID_HANDLE when `thread` is not a thread handle.
[[nodiscard]] BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Pseudo handles: constants standing for the calling thread and the process. They
// need no closing; DuplicateHandle turns them into real handles.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentThreadId();

// Copies a handle within this process (the only process there is: both process
// handles must be GetCurrentProcess()). The current-thread pseudo handle gives a real,
// waitable handle to the calling thread, whoever started it. Access rights and
// inheritance are not modelled.
[[nodiscard]] BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                                   DWORD desiredAccess, BOOL inheritHandle, DWORD options);

// Waits `milliseconds` of the machine's time (INFINITE: for ever; 0 only lets other threads
// run). While nothing else on the machine could end a wait sooner, the machine's time skips
// to the sleep's end instead of passing (plat::MachineWaits).
void Sleep(DWORD milliseconds);

namespace plat {

// ExitThread that runs `afterUnwind` once the thread's stack is unwound, before the
// thread is marked ended: for work that must not happen while the thread's own frames
// are still live, such as releasing the module whose code they belong to.
[[noreturn]] void ExitCurrentThread(DWORD exitCode, std::function<void()> afterUnwind);

// The object an open handle stands for, the current-thread pseudo handle included;
// null when the handle is not open.
std::shared_ptr<KernelObject> ObjectOfHandle(HANDLE handle);

}  // namespace plat
