#pragma once
// The machine's waits and the time its clock skips.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/WinTypes.h"

namespace plat {

// Every platform wait of the process (Sleep, WaitForSingleObject on a thread or a
// semaphore) waits here, under one lock that also guards the states of the objects
// waited on. Waits are timed on the machine's time line: the host's monotonic time
// plus the time the machine skipped. When every thread of the process waits here, none
// is ready to go on and one waits with a deadline, nothing on the machine can end a wait
// sooner than the earliest deadline: the machine's time skips to it at once instead of
// passing in real time. A thread anywhere else (running, or blocked outside the
// platform's waits: a lock, a join, the host's own sleep) may end a wait, so while one
// exists time passes in real time only. The machine's clock (plat::Clock) adds the
// skipped time, so its tick count and date agree with the waits. A thread that waits for
// something no thread of the machine brings (a signal from outside) says so while it
// waits (OutsideTheMachine), and is not counted.
class MachineWaits {
 public:
  // While alive, the calling thread waits outside the machine for something none of the
  // machine's threads can bring, and does not hold the machine's time back.
  class [[nodiscard]] OutsideTheMachine {
   public:
    OutsideTheMachine();
    ~OutsideTheMachine();
    OutsideTheMachine(const OutsideTheMachine&) = delete;
    OutsideTheMachine& operator=(const OutsideTheMachine&) = delete;
  };

  // The lock over the waits and the states of the objects waited on.
  static std::mutex& Lock();

  // Waits with `lock` (on Lock()) held until ready() holds, at most timeoutMs
  // milliseconds of machine time (INFINITE: for ever). True when ready() holds at the
  // end. ready() is called under the lock, by other waiting threads too.
  template <class Ready>
  static bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, Ready ready) {
    if (ready()) return true;
    if (timeoutMs == 0) return false;
    return WaitForReady(lock, timeoutMs, std::function<bool()>(std::move(ready)));
  }

  // Waits timeoutMs milliseconds of machine time; nothing but the time ends it.
  static void Sleep(DWORD timeoutMs);

  // After a change of a waited object's state under the lock: wakes the waiters to look.
  static void Changed();

  // The machine time skipped so far, in milliseconds (never less than before).
  static std::chrono::milliseconds Skipped();

 private:
  static bool WaitForReady(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, std::function<bool()> ready);
};

}  // namespace plat
