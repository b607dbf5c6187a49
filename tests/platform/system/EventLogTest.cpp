/*
 * Reports events through the Windows event calls and reads them back from the current world's
 * EventLog. A handle for the source must be registered first, each report goes through it, and the
 * records keep the order of the reports. The second test sends calls that must fail and then
 * checks that the log stayed empty.
 */
#include "platform/system/EventLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using EventLogTest = plat::test::WorldTest;

TEST_F(EventLogTest, RecordsEachEventUnderItsSourceWithItsStringsAndData) {
  HANDLE log = RegisterEventSourceW(nullptr, u"Z410 PCL 6");
  ASSERT_NE(log, nullptr);
  LPCWSTR strings[] = {u"Office", u"damaged"};
  BYTE data[] = {1, 2, 3};
  EXPECT_TRUE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 1001, nullptr, 2, 3, strings, data));
  // Null arrays are accepted here because both counts are 0; the event still makes a record, with
  // an empty list of strings.
  EXPECT_TRUE(ReportEventW(log, EVENTLOG_ERROR_TYPE, 7, 5, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_TRUE(DeregisterEventSource(log));

  // Read after the source was closed: the records outlive the handle they came through.
  const std::vector<plat::EventLogRecord> records = plat::Current<plat::EventLog>().Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source, u"Z410 PCL 6");
  EXPECT_EQ(records[0].type, EVENTLOG_WARNING_TYPE);
  EXPECT_EQ(records[0].eventId, 1001u);
  EXPECT_EQ(records[0].strings, (std::vector<std::u16string>{u"Office", u"damaged"}));
  EXPECT_EQ(records[0].data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(records[1].category, 7);
  EXPECT_TRUE(records[1].strings.empty());
}

TEST_F(EventLogTest, RefusesMissingNamesRemoteLogsAndClosedHandlesAndRecordsNothing) {
  EXPECT_EQ(RegisterEventSourceW(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegisterEventSourceW(u"\\\\server", u"Z410"), nullptr);
  HANDLE log = RegisterEventSourceW(nullptr, u"Z410");
  ASSERT_NE(log, nullptr);
  // One string is announced beside a null array, which must fail as a bad parameter.
  EXPECT_FALSE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 1, nullptr, 1, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(DeregisterEventSource(log));
  EXPECT_FALSE(DeregisterEventSource(log));
  LPCWSTR text[] = {u"late"};
  // The string is valid this time, so the closed handle alone accounts for the failure.
  EXPECT_FALSE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 1, nullptr, 1, 0, text, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(plat::Current<plat::EventLog>().Records().empty());
}

}  // namespace
