/*
 * Keeps one plan of injected failures per spooler call, under a mutex.
 */
#include "platform/spooler/SpoolerFaults.h"

namespace plat {

void SpoolerFaults::Fail(SpoolerCall call, DWORD error, uint32_t count, uint32_t skip) {
  std::lock_guard lock(mutex_);
  plans_[static_cast<size_t>(call)] = count == 0 ? Plan{} : Plan{error, skip, count};
}

std::optional<DWORD> SpoolerFaults::Take(SpoolerCall call) {
  std::lock_guard lock(mutex_);
  Plan& plan = plans_[static_cast<size_t>(call)];
  if (plan.count == 0) return std::nullopt;
  // Skipped calls are used up first: skip 1 and count 2 let one call pass, then fail two.
  if (plan.skip != 0) {
    --plan.skip;
    return std::nullopt;
  }
  --plan.count;
  return plan.error;
}

}  // namespace plat
