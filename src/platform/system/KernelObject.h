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
};

}  // namespace plat
