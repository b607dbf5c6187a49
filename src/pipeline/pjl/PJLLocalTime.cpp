/*
 * Reads the local clock and time zone, then derives the shifted time by converting to seconds,
 * adding the zone's bias and converting back.
 */
#include "pipeline/pjl/PJLLocalTime.h"

#include <chrono>

#include "platform/system/Time.h"

namespace {

using namespace std::chrono;

sys_seconds ToSeconds(const SYSTEMTIME& time) {
  const year_month_day date{year{time.wYear}, month{time.wMonth}, day{time.wDay}};
  return sys_days{date} + hours{time.wHour} + minutes{time.wMinute} + seconds{time.wSecond};
}

SYSTEMTIME FromSeconds(sys_seconds time) {
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  SYSTEMTIME result{};
  result.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  result.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  result.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  // c_encoding counts from Sunday as 0, the same numbering that wDayOfWeek uses.
  result.wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
  result.wHour = static_cast<WORD>(clock.hours().count());
  result.wMinute = static_cast<WORD>(clock.minutes().count());
  result.wSecond = static_cast<WORD>(clock.seconds().count());
  return result;
}

}  // namespace

std::optional<PJLLocalTime> PJLLocalTime::Query() {
  TIME_ZONE_INFORMATION zone{};
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return std::nullopt;
  PJLLocalTime time;
  GetLocalTime(&time.plain);
  time.offsetMinutes = zone.Bias;
  // Working in seconds carries over days, months and years: with a bias of 300, 31 March 22:30
  // becomes 1 April 03:30.
  time.shifted = FromSeconds(ToSeconds(time.plain) + minutes{zone.Bias});
  return time;
}
