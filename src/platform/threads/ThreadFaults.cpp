/*
 * Keeps a countdown of faults per kind, locked so that concurrent calls never share one.
 */
#include "platform/threads/ThreadFaults.h"

namespace plat {

void ThreadFaults::Fail(Kind kind, uint32_t count) {
  std::lock_guard lock(mutex_);
  // Replaces the pending number, so 0 cancels it.
  pending_[static_cast<size_t>(kind)] = count;
}

bool ThreadFaults::Take(Kind kind) {
  std::lock_guard lock(mutex_);
  uint32_t& pending = pending_[static_cast<size_t>(kind)];
  if (pending == 0) return false;
  --pending;
  return true;
}

}  // namespace plat
