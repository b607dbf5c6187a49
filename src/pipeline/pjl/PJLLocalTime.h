#pragma once

#include <cstdint>
#include <optional>

#include "platform/WinTypes.h"

// The local time a job header is stamped with: the plain local time, the local time
// shifted by the time-zone offset (that is, the universal time), and the offset itself
// in minutes (universal time = local time + offset).
struct PJLLocalTime {
  SYSTEMTIME plain{};
  SYSTEMTIME shifted{};
  int32_t offsetMinutes = 0;

  // Nothing when the time zone cannot be read.
  static std::optional<PJLLocalTime> Query();
};
