#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/WinTypes.h"

namespace plat {

// Waits on `condition` until `ready()` holds, for at most timeoutMs milliseconds
// (INFINITE: for ever). True when ready() holds at the end; `lock` is held again.
template <class Ready>
bool WaitUntilReady(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                    DWORD timeoutMs, Ready ready) {
  if (timeoutMs == INFINITE) {
    condition.wait(lock, ready);
    return true;
  }
  return condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace plat
