/*
 * Checks the table that maps handle values to kernel objects: a lookup gives the object only while
 * its handle is open and only as its own kind, and a reset world starts with none. The calls that
 * end the process are checked here as well.
 */
#include "platform/system/HandleTable.h"

#include <gtest/gtest.h>

#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/system/Process.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

// Two kinds without members, so that nothing but the type can make a lookup fail.
struct Thing : plat::KernelObject {};
struct Other : plat::KernelObject {};

using HandleTableTest = plat::test::WorldTest;

TEST_F(HandleTableTest, LookupChecksKindAndClosedHandlesStayStale) {
  auto& handles = plat::World::Current().Handles();
  uintptr_t first = handles.Insert(std::make_shared<Thing>());
  EXPECT_NE(handles.Lookup<Thing>(first), nullptr);
  EXPECT_EQ(handles.Lookup<Other>(first), nullptr);

  EXPECT_TRUE(CloseHandle(plat::ToHandle<HANDLE>(first)));
  // Inserted after the close, when a reused value would let the stale handle reach this new
  // object.
  uintptr_t second = handles.Insert(std::make_shared<Thing>());
  EXPECT_NE(second, first) << "a value is never handed out twice";
  EXPECT_EQ(handles.Lookup<Thing>(first), nullptr);

  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(CloseHandle(plat::ToHandle<HANDLE>(first)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(HandleTableTest, ResetGivesAnEmptyWorld) {
  plat::World::Current().Handles().Insert(std::make_shared<Thing>());
  plat::World::Reset();
  EXPECT_EQ(plat::World::Current().Handles().Count(), 0u);
}

// EXPECT_EXIT runs each call in a child process, so the test program itself goes on.
TEST(ProcessDeathTest, TerminateProcessEndsWithTheGivenCode) {
  EXPECT_EXIT(plat::TerminateProcess(7), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(ExitProcess(1), ::testing::ExitedWithCode(1), "");
}

}  // namespace
