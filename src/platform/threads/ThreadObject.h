#pragma once

#include <memory>

#include "platform/system/KernelObject.h"
#include "platform/threads/Threads.h"

namespace plat {

// A thread as a kernel object: its id, and its end with an exit code. Waiting on it
// waits for the thread's end. Every thread of the process has one, whether it was
// started by CreateThread or not: a thread's object is made on first use. A thread
// started by CreateThread ends when its routine returns or calls ExitThread; any
// other thread when its thread-local storage is destroyed as it exits.
class ThreadObject : public KernelObject {
 public:
  ThreadObject();

  DWORD Id() const { return id_; }

  DWORD Wait(DWORD timeoutMs) override;

  // The exit code once the thread has ended, else STILL_ACTIVE.
  DWORD ExitCode() const;

  // Marks the thread ended and wakes its waiters. Only the first call counts.
  void End(DWORD exitCode);

  // The object of the calling thread.
  static std::shared_ptr<ThreadObject> Current();

  // Makes `object` the calling thread's object; a thread started by CreateThread
  // calls this first, so that its id is the one CreateThread reported.
  static void BindCurrent(std::shared_ptr<ThreadObject> object);

 private:
  const DWORD id_;
  // Kept under the machine's wait lock (plat::MachineWaits).
  bool hasEnded_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

}  // namespace plat
