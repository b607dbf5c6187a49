/*
 * Checks the platform's time functions against a Clock that belongs to the current World. A test
 * sets the clock's time, bias, tick count or failure switch, then reads the result back through
 * calls such as GetSystemTime, GetTickCount and localtime. ExpectSystemTime and ExpectTm compare
 * both record formats with one Expected value, so the same table row can serve for both.
 */
#include "platform/system/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/system/Clock.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using namespace std::chrono;

class TimeTest : public plat::test::WorldTest {
 protected:
  plat::Clock& clock() { return plat::Current<plat::Clock>(); }
};

// Plain calendar numbers: months count from 1 and weekday 0 is Sunday. ExpectTm shifts the year by
// 1900 and the month by 1 for struct tm.
struct Expected {
  int year, month, day, hour, minute, second, weekday;
};

void ExpectSystemTime(const SYSTEMTIME& t, const Expected& e) {
  EXPECT_EQ(t.wYear, e.year);
  EXPECT_EQ(t.wMonth, e.month);
  EXPECT_EQ(t.wDay, e.day);
  EXPECT_EQ(t.wHour, e.hour);
  EXPECT_EQ(t.wMinute, e.minute);
  EXPECT_EQ(t.wSecond, e.second);
  EXPECT_EQ(t.wDayOfWeek, e.weekday);
}

void ExpectTm(const struct tm* t, const Expected& e, int yearDay) {
  // The assertion leaves only this helper, before the pointer is read; the calling test goes on.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_year, e.year - 1900);
  EXPECT_EQ(t->tm_mon, e.month - 1);
  EXPECT_EQ(t->tm_mday, e.day);
  EXPECT_EQ(t->tm_hour, e.hour);
  EXPECT_EQ(t->tm_min, e.minute);
  EXPECT_EQ(t->tm_sec, e.second);
  EXPECT_EQ(t->tm_wday, e.weekday);
  EXPECT_EQ(t->tm_yday, yearDay);
  EXPECT_EQ(t->tm_isdst, 0);
}

TEST_F(TimeTest, ManualClockWithBiasGivesLocalTime) {
  struct Case {
    sys_time<milliseconds> utc;
    LONG bias;
    Expected system;
    Expected local;
    int localYearDay;
  } cases[] = {
      // East of UTC (bias -90): local time is ahead, across the leap day.
      {sys_days{2004y / February / 29} + 23h + 15min + 7s, -90, {2004, 2, 29, 23, 15, 7, 0},
       {2004, 3, 1, 0, 45, 7, 1}, 60},
      // West of UTC (bias 300): local time is behind, across the turn of the year.
      {sys_days{2005y / January / 1} + 3h, 300, {2005, 1, 1, 3, 0, 0, 6},
       {2004, 12, 31, 22, 0, 0, 5}, 365},
      {sys_days{1970y / January / 1}, 0, {1970, 1, 1, 0, 0, 0, 4}, {1970, 1, 1, 0, 0, 0, 4}, 0},
  };
  // Local time is UTC minus the bias: 23:15:07 with bias -90 becomes 00:45:07 the next day. Year
  // days count from 0, so 1 March 2004 is 31 + 29 = 60.
  for (const Case& c : cases) {
    clock().SetManual(c.utc);
    clock().SetBiasMinutes(c.bias);
    SYSTEMTIME t;
    GetSystemTime(&t);
    ExpectSystemTime(t, c.system);
    GetLocalTime(&t);
    ExpectSystemTime(t, c.local);
    time_t now = 0;
    EXPECT_EQ(plat::time(&now), now);
    // The bias must not reach time(), which counts whole seconds in UTC.
    EXPECT_EQ(now, c.utc.time_since_epoch().count() / 1000);
    ExpectTm(plat::localtime(&now), c.local, c.localYearDay);
  }
}

TEST_F(TimeTest, AdvanceMovesTimeAndTicksTogether) {
  clock().SetManual(sys_days{2024y / June / 30} + 23h + 59min + 59s + 900ms);
  clock().SetTickCount(0xFFFFFF00u);
  DWORD before = GetTickCount();
  // 0x180 is 384 ms, and 900 + 384 = 1284 ms carries one second into 1 July and leaves 284.
  clock().Advance(milliseconds(0x180));
  EXPECT_EQ(GetTickCount(), 0x80u) << "the tick count wraps at 2^32";
  EXPECT_EQ(GetTickCount() - before, 0x180u);
  SYSTEMTIME t;
  GetSystemTime(&t);
  ExpectSystemTime(t, {2024, 7, 1, 0, 0, 0, 1});
  EXPECT_EQ(t.wMilliseconds, 284);
}

TEST_F(TimeTest, RealClockFollowsTheHostInUtc) {
  EXPECT_FALSE(clock().IsManual());
  // The host is read first, so the platform's later reading cannot be smaller.
  time_t host = ::time(nullptr);
  time_t ours = plat::time(nullptr);
  EXPECT_LE(host, ours);
  EXPECT_LE(ours - host, 2);
  DWORD first = GetTickCount();
  EXPECT_LE(GetTickCount() - first, 1000u);
}

TEST_F(TimeTest, TimeZoneInformationCarriesTheBiasOrFails) {
  clock().SetBiasMinutes(-540);
  TIME_ZONE_INFORMATION zone;
  // The fill pattern shows that the fields expected to be 0 were really written.
  std::memset(&zone, 0xAB, sizeof zone);
  EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, -540);
  EXPECT_EQ(zone.StandardBias, 0);
  EXPECT_EQ(zone.DaylightDate.wMonth, 0) << "no daylight saving time";

  clock().SetTimeZoneFails(true);
  zone.Bias = 12345;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_EQ(zone.Bias, 12345) << "the record is left alone";
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

TEST_F(TimeTest, LocaltimeRefusesTimesOutsideItsRange) {
  time_t before1970 = -1;
  time_t after3000 = 32535216000;
  // The last second of the year 3000, which is not a leap year, hence year day 364.
  time_t last = 32535215999;
  EXPECT_EQ(plat::localtime(nullptr), nullptr);
  EXPECT_EQ(plat::localtime(&before1970), nullptr);
  EXPECT_EQ(plat::localtime(&after3000), nullptr);
  ExpectTm(plat::localtime(&last), {3000, 12, 31, 23, 59, 59, 3}, 364);
}

}  // namespace
