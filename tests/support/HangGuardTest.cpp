// The hang guard's scale from Z410_TEST_HANG_SCALE: a whole number from 1 to 100, unset
// being 1; any other value is refused with what is wrong, and refused it ends the program.
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(HangGuard, AWholeNumberFromOneToAHundredScalesTheGuardAndUnsetIsOne) {
  const struct {
    const char* value;
    int factor;
  } cases[] = {{nullptr, 1}, {"1", 1}, {"7", 7}, {"10", 10}, {"99", 99}, {"100", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    const test::HangScale scale = test::ReadHangScale(c.value);
    EXPECT_EQ(scale.factor, c.factor);
    EXPECT_EQ(scale.problem, "");
  }
}

TEST(HangGuard, AnyOtherValueIsRefusedSayingWhatItIs) {
  for (const char* value : {"", "0", "101", "1000", "007", "-2", "+2", "1.5", " 2", "2 ", "2x", "two",
                            "99999999999999999999", "1e2", "0x10"}) {
    SCOPED_TRACE(value);
    const test::HangScale scale = test::ReadHangScale(value);
    EXPECT_EQ(scale.factor, 0);
    EXPECT_EQ(scale.problem, std::string("Z410_TEST_HANG_SCALE=\"") + value +
                                 "\" is not a whole number from 1 to 100: it multiplies the tests' hang guard of 10 "
                                 "minutes");
  }
}

// A guard asked for under a bad value ends the program with a failure, saying why, rather
// than wait by a guard nobody asked for.
TEST(HangGuardDeathTest, ABadScaleEndsTheProgramWithItsProblem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv(test::kHangScaleVariable, "1.5", 1);
        static_cast<void>(test::HangGuard());
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "Z410_TEST_HANG_SCALE=\"1\\.5\" is not a whole number from 1 to 100");
}

TEST(HangGuard, IsTenMinutesUnscaled) {
  if (std::getenv(test::kHangScaleVariable) != nullptr) GTEST_SKIP() << "the run scales the guard";
  EXPECT_EQ(test::HangGuard(), std::chrono::minutes(10));
  EXPECT_EQ(test::HangGuardText(), "10 minutes");
}

}  // namespace
