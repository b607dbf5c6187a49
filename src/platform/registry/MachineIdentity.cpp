#include "platform/registry/MachineIdentity.h"

#include <array>

#include "platform/registry/Registry.h"
#include "platform/system/OsProfile.h"

namespace plat {

namespace {

constexpr std::u16string_view kProductOptions = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr std::u16string_view kComputerName = u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr std::u16string_view kWinlogon = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr DWORD kFirstSuiteMajor = 5;

std::u16string_view ProductType(BYTE type) {
  switch (type) {
    case VER_NT_DOMAIN_CONTROLLER:
      return u"LanmanNT";
    case VER_NT_SERVER:
      return u"ServerNT";
    default:
      return u"WinNT";
  }
}

void WriteProductOptions(Registry& registry, const OsProfile::VersionInfo& version) {
  if (version.platformId != VER_PLATFORM_WIN32_NT) {
    // A value that is not there is already what the profile asks for.
    static_cast<void>(registry.DeleteValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductType"));
    static_cast<void>(registry.DeleteValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductSuite"));
    return;
  }
  // The seeded keys are the registry's own and always writable: a set cannot be refused.
  static_cast<void>(registry.SetString(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductType",
                                       ProductType(version.productType)));
  if (version.major >= kFirstSuiteMajor) {
    // An empty list of suites: the list's own terminator.
    const std::array<BYTE, 2> emptyList{};
    static_cast<void>(registry.SetValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductSuite",
                                        REG_MULTI_SZ, emptyList));
  } else {
    static_cast<void>(registry.DeleteValue(HKEY_LOCAL_MACHINE, kProductOptions, u"ProductSuite"));
  }
}

}  // namespace

void MachineIdentity::Write(Registry& registry, const OsProfile& profile) {
  WriteProductOptions(registry, profile.Version());
  // As above: the registry's own keys take every value written to them.
  static_cast<void>(registry.SetString(HKEY_LOCAL_MACHINE, kComputerName, u"ComputerName",
                                       profile.ComputerName()));
  static_cast<void>(registry.SetString(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultDomainName", profile.Domain()));
}

}  // namespace plat
