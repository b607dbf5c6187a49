/*
 * Checks how the machine's identity, held in OsProfile, shows up as values under
 * HKEY_LOCAL_MACHINE. A test changes the profile and then reads the registry through the Windows
 * calls, because those bring the identity into the machine hive. A version change after that point
 * must rewrite or remove the product values already there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

constexpr const char16_t* kProductOptions = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

class MachineIdentityTest : public plat::test::WorldTest {
 protected:
  // A value as a program reads it, through the Windows calls.
  static std::optional<DWORD> TypeOf(const char16_t* path, const char16_t* name) {
    // Answers nothing both when the key is missing and when only the value is missing, so callers
    // cannot tell the two apart.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    // Null data and size pointers ask for the type alone.
    const LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    return type;
  }
  static std::u16string Text(const char16_t* path, const char16_t* name) {
    // TypeOf has to come first: it opens the key through the Windows calls, which fills the
    // machine hive before the C++ interface reads it.
    if (!TypeOf(path, name)) return u"<missing>";
    return plat::Current<plat::Registry>().GetString(HKEY_LOCAL_MACHINE, path, name).value_or(u"<not text>");
  }
  static plat::OsProfile& Profile() { return plat::Current<plat::OsProfile>(); }
};

TEST_F(MachineIdentityTest, TheWindowsCallsFindTheProfilesIdentity) {
  Profile().SetComputerName(u"PRINTHOST");
  Profile().SetDomain(u"OFFICE");
  EXPECT_EQ(Text(kProductOptions, u"ProductType"), u"WinNT");
  EXPECT_EQ(TypeOf(kProductOptions, u"ProductSuite"), REG_MULTI_SZ) << "a version 5 workstation has one";
  EXPECT_EQ(Text(u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", u"ComputerName"), u"PRINTHOST");
  EXPECT_EQ(Text(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", u"DefaultDomainName"), u"OFFICE");
}

TEST_F(MachineIdentityTest, AChangedVersionRewritesTheProductOptions) {
  // This read fills the hive before the loop, so the cases test values being rewritten, not
  // written for the first time.
  ASSERT_EQ(Text(kProductOptions, u"ProductType"), u"WinNT");
  struct Case {
    DWORD platform;
    DWORD major;
    BYTE productType;
    const char16_t* type;
    bool suite;
  };
  // The order matters for the last case: the domain controller before it leaves both values in
  // place, so the change of platform has to remove them.
  for (const Case& c : {Case{VER_PLATFORM_WIN32_NT, 4, VER_NT_WORKSTATION, u"WinNT", false},
                        Case{VER_PLATFORM_WIN32_NT, 5, VER_NT_SERVER, u"ServerNT", true},
                        Case{VER_PLATFORM_WIN32_NT, 5, VER_NT_DOMAIN_CONTROLLER, u"LanmanNT", true},
                        Case{VER_PLATFORM_WIN32_WINDOWS, 4, VER_NT_WORKSTATION, u"<missing>", false}}) {
    plat::OsProfile::VersionInfo version;
    version.platformId = c.platform;
    version.major = c.major;
    version.productType = c.productType;
    Profile().SetVersion(version);
    EXPECT_EQ(Text(kProductOptions, u"ProductType"), c.type) << c.major;
    EXPECT_EQ(TypeOf(kProductOptions, u"ProductSuite").has_value(), c.suite) << c.major;
  }
}

TEST_F(MachineIdentityTest, TheRegistryItselfStaysEmptyUntilTheWindowsCallsReachTheMachineHive) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  Profile().SetComputerName(u"QUIET");
  EXPECT_TRUE(registry.SubkeyNames(HKEY_LOCAL_MACHINE, u"").empty());
  HKEY key = nullptr;
  // A Windows call on the user hive is the near miss here: it goes through the same interface but
  // must leave the machine hive empty.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(registry.SubkeyNames(HKEY_LOCAL_MACHINE, u"").empty()) << "the user hive does not seed";
  // Reading the machine hive fills it now, with the name that was set while it was still empty.
  EXPECT_EQ(Text(u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", u"ComputerName"), u"QUIET");
}

}  // namespace
