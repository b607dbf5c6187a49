#pragma once

#include "platform/WinTypes.h"

namespace plat {

inline constexpr DWORD kWaitObject0 = 0;
inline constexpr DWORD kWaitTimeout = 258;
inline constexpr DWORD kWaitFailed = 0xFFFFFFFFu;

// An object reached through a HANDLE. Objects that can be waited on (threads,
// semaphores) override Wait; the others answer WAIT_FAILED.
class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Waits at most timeoutMs milliseconds (INFINITE waits for ever) and answers
  // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
  virtual DWORD Wait(DWORD timeoutMs);
  // Gives back what a satisfied wait took (a semaphore's count), for a thread that the
  // end of the process stops where its wait ends: it keeps nothing that the thread ending
  // the process may wait for. Nothing for objects a wait takes nothing from.
  virtual void GiveBackWait() {}
};

}  // namespace plat
