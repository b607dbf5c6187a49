#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/WinTypes.h"

namespace plat {

// Faults that tests inject into a family of calls (numbered by the enum `Call`, `Count`
// of them), so that the code calling them can be taken down its failure paths: a call
// that fails with a chosen error and changes nothing. Each family is a world area: a
// fresh world injects nothing.
template <class Call, size_t Count>
class FaultPlans {
 public:
  // After `skip` more calls succeed, the next `count` fail with `error`. A count of 0
  // clears the call's plan.
  void Fail(Call call, DWORD error, uint32_t count = 1, uint32_t skip = 0) {
    std::lock_guard lock(mutex_);
    plans_[Index(call)] = count == 0 ? Plan{} : Plan{error, skip, count};
  }
  // The error the current call is to fail with, using up one fault; nullopt to go on.
  [[nodiscard]] std::optional<DWORD> Take(Call call) {
    std::lock_guard lock(mutex_);
    Plan& plan = plans_[Index(call)];
    if (plan.count == 0) return std::nullopt;
    if (plan.skip != 0) {
      --plan.skip;
      return std::nullopt;
    }
    --plan.count;
    return plan.error;
  }

 private:
  struct Plan {
    DWORD error = 0;
    uint32_t skip = 0;
    uint32_t count = 0;
  };
  static size_t Index(Call call) { return static_cast<size_t>(call); }

  std::mutex mutex_;
  std::array<Plan, Count> plans_{};
};

}  // namespace plat
