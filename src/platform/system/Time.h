#pragma once
// Date, time and time zone of the simulated machine, from the world's plat::Clock.

#include <ctime>

#include "platform/WinTypes.h"

struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
DWORD GetTickCount();

// The world's zone has no daylight saving time: the record holds the bias and zeros
// otherwise, and the answer is TIME_ZONE_ID_UNKNOWN. TIME_ZONE_ID_INVALID with
// ERROR_GEN_FAILURE while the clock's time-zone fault is set (ERROR_INVALID_PARAMETER
// for a null record).
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);

namespace plat {

// Seconds since 1970-01-01 00:00 UTC, also stored at `out` when given.
time_t time(time_t* out);
// The local time of `t` under the world's bias, in a per-thread record that the next call
// on the same thread overwrites; tm_isdst is 0. Null for a null pointer or a time before
// 1970 or after 3000 (the run-time's range).
struct tm* localtime(const time_t* t);

}  // namespace plat
