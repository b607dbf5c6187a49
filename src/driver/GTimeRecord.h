#pragma once

#include <cstdint>

// A date and time as the operating-system services hand it out: full year, month 1-12,
// day of month, hour, minute, second, a field kept 0, and the day of week (0 = Sunday).
struct GTimeRecord {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t unused = 0;
  uint16_t dayOfWeek = 0;

  bool operator==(const GTimeRecord&) const = default;
};
static_assert(sizeof(GTimeRecord) == 16);
