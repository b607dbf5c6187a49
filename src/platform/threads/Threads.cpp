/*
 * Provides the Win32 thread calls on top of detached std::threads. CreateThread shares one
 * ThreadObject between the new thread and the world's handle table, and RunThread binds it, runs
 * the routine and records the exit code in it. ExitThread reaches the same ending by throwing a
 * ThreadExit that RunThread catches. Calls that take a handle resolve it through ObjectOfHandle,
 * which knows the current-thread pseudo handle as well as the table's entries.
 */
#include "platform/threads/Threads.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/system/HandleTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/threads/MachineThreads.h"
#include "platform/threads/MachineWaits.h"
#include "platform/threads/ThreadFaults.h"
#include "platform/threads/ThreadObject.h"

namespace {

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// A creation flag outside this mask makes CreateThread fail, so CREATE_SUSPENDED (0x4) is refused
// instead of starting a thread that runs at once.
constexpr DWORD kSupportedCreationFlags = STACK_SIZE_PARAM_IS_A_RESERVATION;

// Thrown by ExitThread and caught only by RunThread. It is not a std::exception, so
// handlers for those let it pass.
struct ThreadExit {
  DWORD exitCode;
  std::function<void()> afterUnwind;
};

// Holds its own share of the object, so End still has something to mark when the creator has
// already closed the handle.
void RunThread(std::shared_ptr<plat::ThreadObject> thread, LPTHREAD_START_ROUTINE start,
               LPVOID parameter) {
  plat::MachineThreads::Started();
  // Must come before the routine runs: GetCurrentThreadId and the pseudo handle resolve through
  // this binding.
  plat::ThreadObject::BindCurrent(thread);
  DWORD exitCode = 0;
  std::function<void()> afterUnwind;
  try {
    exitCode = start(parameter);
  } catch (ThreadExit& exit) {
    exitCode = exit.exitCode;
    // Moved out because the exception object dies with the handler, while the work has to run
    // after it. A routine that simply returns leaves afterUnwind empty.
    afterUnwind = std::move(exit.afterUnwind);
  }
  if (afterUnwind) afterUnwind();
  thread->End(exitCode);
  plat::MachineThreads::Ended();
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((creationFlags & ~kSupportedCreationFlags) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Asked after the argument checks, so a call refused for its arguments does not reach Take.
  if (plat::Current<plat::ThreadFaults>().Take(plat::ThreadFaults::Kind::CreateThread)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto thread = std::make_shared<plat::ThreadObject>();
  // Announced before the std::thread exists, because the new thread may call Started immediately.
  // NotStarted balances it when the constructor throws.
  plat::MachineThreads::Starting();
  try {
    std::thread(RunThread, thread, start, parameter).detach();
  } catch (const std::system_error&) {
    plat::MachineThreads::NotStarted();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The id comes from the object, so it is ready even if the new thread has not run yet. It must
  // be read before the pointer is moved into the table.
  if (threadId != nullptr) *threadId = thread->Id();
  return plat::ToHandle<HANDLE>(plat::World::Current().Handles().Insert(std::move(thread)));
}

void ExitThread(DWORD exitCode) { plat::ExitCurrentThread(exitCode, nullptr); }

namespace plat {

void ExitCurrentThread(DWORD exitCode, std::function<void()> afterUnwind) {
  // Without RunThread on the stack nothing here would catch ThreadExit, so this stops with a
  // message instead of throwing.
  if (!MachineThreads::StartedByCreateThread()) {
    std::fputs("ExitThread called in a thread not started by CreateThread\n", stderr);
    std::abort();
  }
  throw ThreadExit{exitCode, std::move(afterUnwind)};
}

std::shared_ptr<KernelObject> ObjectOfHandle(HANDLE handle) {
  if (handle == kCurrentThread) return ThreadObject::Current();
  return World::Current().Handles().Lookup<KernelObject>(HandleValue(handle));
}

}  // namespace plat

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  // The cast gives null both for a handle that is not open and for one that stands for another
  // kind of object.
  auto object = std::dynamic_pointer_cast<plat::ThreadObject>(plat::ObjectOfHandle(thread));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

HANDLE GetCurrentThread() { return kCurrentThread; }

HANDLE GetCurrentProcess() { return kCurrentProcess; }

DWORD GetCurrentThreadId() { return plat::ThreadObject::Current()->Id(); }

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess,
                     LPHANDLE target, DWORD, BOOL, DWORD options) {
  if (sourceProcess != kCurrentProcess || targetProcess != kCurrentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // This reference keeps the object alive if another thread closes the source before the new
  // handle is inserted.
  std::shared_ptr<plat::KernelObject> object = plat::ObjectOfHandle(source);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  plat::HandleTable& handles = plat::World::Current().Handles();
  *target = plat::ToHandle<HANDLE>(handles.Insert(std::move(object)));
  // A source that another thread closed meanwhile is closed all the same.
  if ((options & DUPLICATE_CLOSE_SOURCE) != 0) static_cast<void>(handles.Remove(plat::HandleValue(source)));
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  // Must stay a named local: an unnamed temporary would be destroyed before the sleep begins.
  const plat::MachineThreads::Waiting waiting;
  plat::MachineWaits::Sleep(milliseconds);
}
