/*
 * Checks the calls that report the system's version, user name and computer name, and MulDiv. The
 * tests set values in the current world's OsProfile and read them back through the Windows calls,
 * so the profile must be changed before the call that reports it. Much of the checking is about
 * sizes: which record sizes are taken, and what a name call leaves in its count on failure and on
 * success. MulDiv needs no world and is tested without the fixture.
 */
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

class SystemInfoTest : public plat::test::WorldTest {
 protected:
  // Fetches the profile anew at each use, so that the tests change the one the calls read.
  plat::OsProfile& profile() { return plat::Current<plat::OsProfile>(); }
};

TEST_F(SystemInfoTest, VersionRecordsAreFilledByTheirSize) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(std::u16string(info.szCSDVersion), u"Service Pack 2");

  auto version = profile().Version();
  // The text field holds 128 characters, so 127 of the 200 fit before the NUL.
  version.servicePack = std::u16string(200, u'x');
  version.servicePackMajor = 3;
  version.productType = VER_NT_SERVER;
  profile().SetVersion(version);
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(std::u16string(ex.szCSDVersion), std::u16string(127, u'x')) << "cut to fit";
  EXPECT_EQ(ex.wServicePackMajor, 3);
  EXPECT_EQ(ex.wProductType, VER_NT_SERVER);

  // The sizes taken are 276 bytes, five 32-bit numbers and 128 wide characters, and 284 with the
  // extended fields. Of the wrong ones, 148 is the narrow record's size, 280 lies between the two
  // and 552 is twice 276. A refused record must stay unfilled.
  for (DWORD size : {0u, 148u, 280u, 552u}) {
    OSVERSIONINFOW wrong{};
    wrong.dwOSVersionInfoSize = size;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetVersionExW(&wrong)) << size;
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(wrong.dwMajorVersion, 0u);
  }
}

// The low byte is the major version, the next the minor, and the high word the build: 5, 1 and
// 2600 (0x0A28) give 0x0A280105. The Windows 9x platform also sets the top bit, so 2222 (0x08AE)
// becomes 0x88AE. Only the low word of the build counts, so 0xC0003000 gives 0x3000, and 0xB000
// with that bit.
TEST_F(SystemInfoTest, GetVersionPacksMajorMinorAndBuild) {
  struct Case {
    DWORD platform, major, minor, build, packed;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 5, 1, 2600, 0x0A280105},
      {VER_PLATFORM_WIN32_NT, 4, 0, 1381, 0x05650004},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, 0x88AE0A04},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0xC0003000, 0xB0005A04},
  };
  for (const Case& c : cases) {
    auto version = profile().Version();
    version.platformId = c.platform;
    version.major = c.major;
    version.minor = c.minor;
    version.build = c.build;
    profile().SetVersion(version);
    EXPECT_EQ(GetVersion(), c.packed) << std::hex << c.packed;
  }
}

TEST_F(SystemInfoTest, UserNameFollowsTheSizeProtocol) {
  profile().SetUserName(u"Jos\u00E9");
  DWORD size = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 5u) << "four characters and the NUL";

  // One character too few: the call reports the size needed and leaves the buffer as it was.
  char16_t small[4] = {u'x', u'x', u'x', u'x'};
  size = 4;
  EXPECT_FALSE(GetUserNameW(small, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::u16string(small, 4), u"xxxx");

  char16_t wide[5];
  size = 5;
  ASSERT_TRUE(GetUserNameW(wide, &size));
  // Here the count includes the NUL on success too, unlike the computer name's.
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::u16string(wide), u"Jos\u00E9");

  char narrow[8];
  size = sizeof narrow;
  ASSERT_TRUE(GetUserNameA(narrow, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(narrow, "Jos\xE9");
  EXPECT_FALSE(GetUserNameW(wide, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SystemInfoTest, ComputerNameCountsWithoutTheNulOnSuccess) {
  profile().SetComputerName(u"PRINTHOST");
  char16_t wide[16];
  // Nine characters fit the name but not its NUL. The failure sets the size to 10, which the next
  // call passes on as it is; on success it drops to 9.
  DWORD size = 9;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(GetComputerNameW(wide, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(GetComputerNameW(wide, &size));
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::u16string(wide), u"PRINTHOST");

  char narrow[16];
  size = sizeof narrow;
  ASSERT_TRUE(GetComputerNameA(narrow, &size));
  EXPECT_EQ(size, 9u);
  EXPECT_STREQ(narrow, "PRINTHOST");
}

// The product must be formed in 64 bits, and only the rounded quotient has to fit 32: INT_MIN * -1
// / 1 is one more than INT_MAX and fails, while INT_MIN * 1 / 1 passes. As -1 is also a possible
// quotient, the result alone does not prove a failure.
TEST(MulDivTest, RoundsHalfAwayFromZeroAndReportsFailureAsMinusOne) {
  struct Case {
    int number, numerator, denominator, result;
  } cases[] = {
      {10, 1, 4, 3},            // 2.5 rounds up
      {10, 1, 3, 3},            // 3.33 rounds down
      {5, 1, 3, 2},             // 1.67 rounds up
      {-10, 1, 4, -3},          // -2.5 rounds away from zero
      {10, -1, 4, -3},
      {-10, -1, 4, 3},
      {10, 1, -4, -3},
      {-5, 1, 3, -2},
      {-10, 1, 3, -3},
      {300, 25400, 600, 12700},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 62 bits
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, 2, 1, -1},                   // result beyond 32 bits
      {INT_MIN, -1, 1, -1},
      {INT_MIN, 1, 1, INT_MIN},
      {7, 3, 0, -1},                         // zero divisor
      {0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

}  // namespace
