/*
 * Checks how the Windows version record is filled from a simulated system profile and registry.
 * Play sets the version that the simulated machine reports, and the fixture's Query then reads it
 * into a new record and marks the test failed if the read fails. The cases compare the resulting
 * code, version, build and family. The profile and registry belong to the current world, so Play
 * must run before Query, and a later registry change shows up in the next Query.
 */
#include "driver/GOSVersionInfo.h"

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

constexpr const char16_t* kProductOptions = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

class GOSVersionInfoTest : public plat::test::WorldTest {
 protected:
  static void Play(DWORD platform, DWORD major, DWORD minor, DWORD build, BYTE productType = VER_NT_WORKSTATION) {
    plat::OsProfile::VersionInfo version;
    version.platformId = platform;
    version.major = major;
    version.minor = minor;
    version.build = build;
    version.productType = productType;
    plat::Current<plat::OsProfile>().SetVersion(version);
  }
  static GOSVersionInfo Query() {
    GOSVersionInfo info;
    EXPECT_TRUE(info.Query());
    return info;
  }
};

TEST_F(GOSVersionInfoTest, EachSystemGetsItsCodeVersionBuildAndFamily) {
  struct Case {
    const char* name;
    DWORD platform, major, minor, build;
    BYTE productType;
    uint32_t code, family;
  };
  // The product type matters as much as the version: 5.0 gives code 13 as a workstation and 10 as
  // a server. NT 4 server gives 10 as well, so only the version field tells those two servers
  // apart.
  const Case cases[] = {
      {"Windows 2000 workstation", VER_PLATFORM_WIN32_NT, 5, 0, 2195, VER_NT_WORKSTATION, 13, 4},
      {"Windows 2000 server", VER_PLATFORM_WIN32_NT, 5, 0, 2195, VER_NT_SERVER, 10, 4},
      {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, 2600, VER_NT_WORKSTATION, 14, 4},
      {"Windows XP server product", VER_PLATFORM_WIN32_NT, 5, 2, 3790, VER_NT_SERVER, 14, 4},
      {"Windows NT 4 workstation", VER_PLATFORM_WIN32_NT, 4, 0, 1381, VER_NT_WORKSTATION, 9, 4},
      {"Windows NT 4 server", VER_PLATFORM_WIN32_NT, 4, 0, 1381, VER_NT_SERVER, 10, 4},
      {"Windows 95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950, VER_NT_WORKSTATION, 6, 0},
      {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, VER_NT_WORKSTATION, 7, 0},
      {"Windows Me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, VER_NT_WORKSTATION, 8, 0},
      {"Win32s", VER_PLATFORM_WIN32s, 3, 11, 0, VER_NT_WORKSTATION, 4, 2},
  };
  for (const Case& c : cases) {
    Play(c.platform, c.major, c.minor, c.build, c.productType);
    const GOSVersionInfo info = Query();
    EXPECT_EQ(info.code, c.code) << c.name;
    // Major sits above minor in 16-bit halves: 5.1 becomes 5 * 65536 + 1 = 327681, and 4.10
    // becomes 262154.
    EXPECT_EQ(info.version, c.major * 65536 + c.minor) << c.name;
    // Only the low 16 bits of the build are compared. The builds in the table are all below 65536,
    // so the mask leaves them as they are.
    EXPECT_EQ(info.build, c.build & 0xFFFF) << c.name;
    EXPECT_EQ(info.GetFamily(), c.family) << c.name;
  }
}

TEST_F(GOSVersionInfoTest, AWorkstationProductTypeWithoutSuiteIsVersionFourAndAnUnreadableTypeFailsTheQuery) {
  Play(VER_PLATFORM_WIN32_NT, 5, 0, 2195);
  plat::Registry& registry = plat::Current<plat::Registry>();
  (void)Query();
  // Without the suite value the same 5.0 workstation drops from code 13 to 9, the code the table
  // gives an NT 4 workstation.
  ASSERT_TRUE(registry.DeleteValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductSuite"));
  EXPECT_EQ(Query().code, 9u);
  ASSERT_TRUE(registry.SetString(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductType", u"wINnt"));
  EXPECT_EQ(Query().code, 9u) << "the type compares without case";
  ASSERT_TRUE(registry.SetString(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductType", std::u16string(64, u'W')));
  GOSVersionInfo info;
  // None of the table's cases gives 77, so finding it after the failed query shows that code was
  // not written.
  info.code = 77;
  EXPECT_FALSE(info.Query()) << "a type too long for its buffer is refused, not read past";
  EXPECT_EQ(info.code, 77u) << "the record is left as it was";
  // A missing type fails the query, whereas the missing suite above only changed the code.
  ASSERT_TRUE(registry.DeleteValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductType"));
  EXPECT_FALSE(info.Query());
}

TEST_F(GOSVersionInfoTest, EqualityComparesEveryField) {
  GOSVersionInfo a;
  GOSVersionInfo b;
  EXPECT_TRUE(a.IsEqual(b));
  b.build = 1;
  EXPECT_FALSE(a.IsEqual(b));
  // These codes do not occur in the table above. The nested condition expects family 1 for code 1,
  // 6 for 12, 4 for 11 and 0 for 0.
  for (uint32_t code : {1u, 12u, 0u, 11u}) {
    a.code = code;
    EXPECT_EQ(a.GetFamily(), code == 1 ? 1u : code == 12 ? 6u : code == 11 ? 4u : 0u);
  }
}

}  // namespace
