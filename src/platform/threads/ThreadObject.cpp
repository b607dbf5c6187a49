#include "platform/threads/ThreadObject.h"

#include <unistd.h>

#include <atomic>

#include "platform/threads/MachineThreads.h"
#include "platform/threads/MachineWaits.h"

namespace plat {

namespace {

// Thread ids are non-zero multiples of 4, as the system's are, and never reused.
constexpr DWORD kThreadIdStep = 4;
std::atomic<DWORD> lastThreadId{0};

// The thread the process began with, whose thread-local storage goes only as the process
// exits.
bool IsMainThread() { return ::gettid() == ::getpid(); }

// Holds the calling thread's object; its destruction at thread exit ends the thread
// for everyone who waits on it (threads that were not started by CreateThread end
// with code 0). The main thread's storage goes first in the process's exit, before the
// exit's handlers: its other threads are stopped before its end wakes them, as the
// system stops them before anything of the process ends. Else a module's worker that
// waits for the main thread would wake and unload its module while the exit runs the
// module's handlers.
class CurrentThreadHolder {
 public:
  ~CurrentThreadHolder() {
    if (!object) return;
    if (IsMainThread()) MachineThreads::StopAll();
    object->End(0);
  }
  std::shared_ptr<ThreadObject> object;
};

thread_local CurrentThreadHolder currentThread;

}  // namespace

ThreadObject::ThreadObject() : id_(lastThreadId += kThreadIdStep) {}

DWORD ThreadObject::Wait(DWORD timeoutMs) {
  std::unique_lock lock(MachineWaits::Lock());
  return MachineWaits::WaitUntil(lock, timeoutMs, [this] { return hasEnded_; }) ? kWaitObject0 : kWaitTimeout;
}

DWORD ThreadObject::ExitCode() const {
  std::lock_guard lock(MachineWaits::Lock());
  return exitCode_;
}

void ThreadObject::End(DWORD exitCode) {
  {
    std::lock_guard lock(MachineWaits::Lock());
    if (hasEnded_) return;
    hasEnded_ = true;
    exitCode_ = exitCode;
  }
  MachineWaits::Changed();
}

std::shared_ptr<ThreadObject> ThreadObject::Current() {
  if (!currentThread.object) currentThread.object = std::make_shared<ThreadObject>();
  return currentThread.object;
}

void ThreadObject::BindCurrent(std::shared_ptr<ThreadObject> object) {
  currentThread.object = std::move(object);
}

}  // namespace plat
