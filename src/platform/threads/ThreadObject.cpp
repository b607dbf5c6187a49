#include "platform/threads/ThreadObject.h"

#include <atomic>

#include "platform/threads/MachineWaits.h"

namespace plat {

namespace {

// Thread ids are non-zero multiples of 4, as the system's are, and never reused.
constexpr DWORD kThreadIdStep = 4;
std::atomic<DWORD> lastThreadId{0};

// Holds the calling thread's object; its destruction at thread exit ends the thread
// for everyone who waits on it (threads that were not started by CreateThread end
// with code 0).
class CurrentThreadHolder {
 public:
  ~CurrentThreadHolder() {
    if (object) object->End(0);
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
