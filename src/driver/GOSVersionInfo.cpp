/*
 * Works out which Windows is running by falling back from one source to the next: the plain
 * version record, the extended one, then the packed GetVersion value. A result with a workstation
 * code is then checked against the registry, which decides between workstation and server. Query
 * gathers everything in a local result and fills the fields only at the end, so a failure leaves
 * the record as it was.
 */
#include "driver/GOSVersionInfo.h"

#include <optional>

#include "driver/GRegistryText.h"
#include "ol/strings/OLWString.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/SystemInfo.h"

namespace {

constexpr uint32_t kValueBytes = 128;
constexpr uint32_t kWindows2000Build = 2195;
constexpr const char16_t* kProductOptions = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

struct Recognised {
  uint32_t code;
  uint32_t version;
  uint32_t build;
};

// Version 5 with build 2195 is Windows 2000, while build 2600 gives kWindowsNT5Later. Any other
// major version, such as 6, gives nothing, which sends Query on to its next source.
std::optional<uint32_t> NtCode(DWORD major, DWORD build) {
  if (major == 4) return GOSVersionInfo::kWindowsNT4Workstation;
  if (major == 5) return build == kWindows2000Build ? GOSVersionInfo::kWindows2000Workstation
                                                    : GOSVersionInfo::kWindowsNT5Later;
  return std::nullopt;
}

std::optional<uint32_t> WindowsCode(DWORD major, DWORD minor) {
  if (major < 4) return std::nullopt;
  if (minor >= 1 && minor <= 19) return GOSVersionInfo::kWindows98;
  if (minor == 0 || minor == 20) return GOSVersionInfo::kWindows95;
  return GOSVersionInfo::kWindowsMe;
}

// Record is either structure: both share the leading fields read here, and the size field tells
// the system which one it is filling. With `coarseWindows` the Windows 95 family gets one common
// code, whatever its version.
template <class Record>
std::optional<Recognised> FromVersionRecord(bool coarseWindows) {
  Record record{};
  record.dwOSVersionInfoSize = sizeof(Record);
  if (!GetVersionExW(&record)) return std::nullopt;
  // Windows 95 and its successors repeat the version numbers in the high word, so only the low
  // word is the build.
  const uint32_t build = record.dwBuildNumber & 0xFFFF;
  std::optional<uint32_t> code;
  switch (record.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      code = GOSVersionInfo::kWin32s;
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      code = coarseWindows ? std::optional<uint32_t>(GOSVersionInfo::kWindows95Family)
                           : WindowsCode(record.dwMajorVersion, record.dwMinorVersion);
      break;
    case VER_PLATFORM_WIN32_NT:
      code = NtCode(record.dwMajorVersion, build);
      break;
    default:
      break;
  }
  if (!code) return std::nullopt;
  return Recognised{*code, record.dwMajorVersion * 65536 + record.dwMinorVersion, build};
}

// The low byte holds the major version, the next the minor, and the top bit is set on systems
// other than NT. A low word of 0x0105 means 5.1, stored as 5 * 65536 + 1 = 327681. The build is
// left at 0 on this path.
Recognised FromOldVersionCall() {
  const DWORD packed = GetVersion();
  const uint32_t major = packed & 0xFF;
  const uint32_t minor = (packed >> 8) & 0xFF;
  uint32_t code;
  if (packed & 0x80000000u) {
    code = major == 3 ? GOSVersionInfo::kWin32s : GOSVersionInfo::kWindows95Family;
  } else {
    code = major == 4 ? GOSVersionInfo::kWindowsNT4Workstation : GOSVersionInfo::kWindows2000Workstation;
  }
  return {code, major * 65536 + minor, 0};
}

// A Windows NT workstation code (4 or 5) becomes the server code unless the product type says
// "WinNT"; a workstation of version 5 has a product suite value, version 4 none. Nullopt
// when the product type cannot be read.
std::optional<uint32_t> RefineByProductType() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductOptions, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  std::optional<uint32_t> refined;
  if (std::optional<std::u16string> type = GRegistryText::Read(key, u"ProductType", kValueBytes)) {
    const bool workstation = OLWString(type->c_str()).CompareWithWString(u"Winnt", true) == 0;
    // Only the presence of the value matters, so it is accepted with any registry type.
    const bool hasSuite = GRegistryText::Read(key, u"ProductSuite", kValueBytes, GRegistryText::kAnyType).has_value();
    refined = !workstation ? GOSVersionInfo::kWindowsNTServer
                           : (hasSuite ? GOSVersionInfo::kWindows2000Workstation : GOSVersionInfo::kWindowsNT4Workstation);
  }
  RegCloseKey(key);
  return refined;
}

}  // namespace

bool GOSVersionInfo::Query() {
  std::optional<Recognised> found = FromVersionRecord<OSVERSIONINFOW>(false);
  if (!found) found = FromVersionRecord<OSVERSIONINFOEXW>(true);
  Recognised result = found ? *found : FromOldVersionCall();
  // kWindowsNT5Later skips the registry, so it never turns into the server code.
  if (result.code == kWindowsNT4Workstation || result.code == kWindows2000Workstation) {
    std::optional<uint32_t> refined = RefineByProductType();
    if (!refined) return false;
    result.code = *refined;
  }
  code = result.code;
  version = result.version;
  build = result.build;
  return true;
}

bool GOSVersionInfo::IsEqual(const GOSVersionInfo& other) const {
  return code == other.code && version == other.version && build == other.build;
}

// Codes 1, 2, 3, 11 and 12 have no enumerator and never come from Query; they matter only for
// records filled elsewhere.
uint32_t GOSVersionInfo::GetFamily() const {
  switch (code) {
    case 1:
      return 1;
    case 2:
    case 3:
    case 4:
      return 2;
    case 5:
      return 3;
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
      return 4;
    case 12:
      return 6;
    default:
      return 0;
  }
}
