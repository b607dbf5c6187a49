/*
 * Converts the time of the world's Clock into the records and counts of the Windows and C run-time
 * interfaces. The clock's time is taken as UTC, and local time is UTC minus the bias in minutes.
 * Calendar fields come from splitting a time point into a day and the time within it.
 */
#include "platform/system/Time.h"

#include <chrono>

#include "platform/system/Clock.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace {

using namespace std::chrono;

constexpr time_t kLastLocaltimeSecond = 32535215999;  // 3000-12-31 23:59:59

SYSTEMTIME ToSystemTime(plat::Clock::TimePoint time) {
  // Rounding down, not toward zero, keeps the time of day non-negative for times before 1970 too.
  auto day = floor<days>(time);
  year_month_day date{day};
  hh_mm_ss clock{time - day};
  SYSTEMTIME result{};
  result.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  result.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  result.wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
  result.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  result.wHour = static_cast<WORD>(clock.hours().count());
  result.wMinute = static_cast<WORD>(clock.minutes().count());
  result.wSecond = static_cast<WORD>(clock.seconds().count());
  // The count is in the time point's own unit, so it is milliseconds only while Clock::TimePoint
  // has that resolution.
  result.wMilliseconds = static_cast<WORD>(clock.subseconds().count());
  return result;
}

minutes Bias() { return minutes(plat::Current<plat::Clock>().BiasMinutes()); }

}  // namespace

void GetSystemTime(LPSYSTEMTIME time) {
  if (time) *time = ToSystemTime(plat::Current<plat::Clock>().Now());
}

void GetLocalTime(LPSYSTEMTIME time) {
  // With a bias of 300, 12:00 UTC becomes 07:00.
  if (time) *time = ToSystemTime(plat::Current<plat::Clock>().Now() - Bias());
}

DWORD GetTickCount() { return plat::Current<plat::Clock>().TickCount(); }

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  const plat::Clock& clock = plat::Current<plat::Clock>();
  if (clock.TimeZoneFails()) {
    SetLastError(ERROR_GEN_FAILURE);
    return TIME_ZONE_ID_INVALID;
  }
  *info = TIME_ZONE_INFORMATION{};
  info->Bias = clock.BiasMinutes();
  return TIME_ZONE_ID_UNKNOWN;
}

namespace plat {

time_t time(time_t* out) {
  auto now = floor<seconds>(Current<Clock>().Now());
  time_t result = static_cast<time_t>(now.time_since_epoch().count());
  if (out) *out = result;
  return result;
}

struct tm* localtime(const time_t* t) {
  thread_local struct tm result;
  // The range applies to the UTC value, before the bias. With a bias of 60, 0 is accepted and
  // gives 1969-12-31 23:00, so the split below must round down as well.
  if (!t || *t < 0 || *t > kLastLocaltimeSecond) return nullptr;
  sys_seconds local = sys_seconds(seconds(*t)) - Bias();
  auto day = floor<days>(local);
  year_month_day date{day};
  hh_mm_ss clock{local - day};
  result = {};
  result.tm_year = static_cast<int>(date.year()) - 1900;
  result.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  result.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  result.tm_hour = static_cast<int>(clock.hours().count());
  result.tm_min = static_cast<int>(clock.minutes().count());
  result.tm_sec = static_cast<int>(clock.seconds().count());
  result.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  // Counts from 0 for 1 January, so 1 February gives 31.
  result.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
  result.tm_isdst = 0;
  return &result;
}

}  // namespace plat
