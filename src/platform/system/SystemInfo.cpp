/*
 * Answers the version, user name and computer name queries from the current world's OsProfile, and
 * supplies MulDiv, which touches no shared state. The version queries look at the record's size
 * field before filling anything, then copy the profile's values. The four name queries differ only
 * in conversion and kind, and meet in one template that keeps the buffer rules. Failing queries
 * set the last error and answer FALSE; MulDiv sets none.
 */
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

template <class Record>
void FillVersion(Record& record, const plat::OsProfile::VersionInfo& version) {
  record.dwMajorVersion = version.major;
  record.dwMinorVersion = version.minor;
  record.dwBuildNumber = version.build;
  record.dwPlatformId = version.platformId;
  // Clearing the whole array first guarantees the closing NUL, as at most 127 characters are
  // copied over it, and leaves none of the caller's old text behind.
  std::fill(std::begin(record.szCSDVersion), std::end(record.szCSDVersion), u'\0');
  size_t length = std::min(version.servicePack.size(), std::size(record.szCSDVersion) - 1);
  std::copy_n(version.servicePack.begin(), length, record.szCSDVersion);
}

BOOL RefuseSize() {
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

enum class NameKind { User, Computer };

// Hands a name to the caller: `size` in and out counts characters of the buffer.
template <class Char>
BOOL DeliverName(const std::basic_string<Char>& name, Char* buffer, LPDWORD size,
                 NameKind kind) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Counts the NUL. The A forms convert before calling, so here the size is that of the converted
  // bytes.
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  // A null buffer counts as too small, whatever `size` holds, so a caller can ask for the size
  // first.
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(kind == NameKind::User ? ERROR_INSUFFICIENT_BUFFER : ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = Char();
  *size = kind == NameKind::User ? needed : needed - 1;
  return TRUE;
}

plat::OsProfile& Profile() { return plat::Current<plat::OsProfile>(); }

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    return GetVersionExW(reinterpret_cast<LPOSVERSIONINFOEXW>(info));
  }
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) return RefuseSize();
  FillVersion(*info, Profile().Version());
  return TRUE;
}

BOOL GetVersionExW(LPOSVERSIONINFOEXW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The overloads hand over to each other by size. This cannot loop: the plain one returns here
  // only for 284, which has just been ruled out.
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) {
    return GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(info));
  }
  plat::OsProfile::VersionInfo version = Profile().Version();
  FillVersion(*info, version);
  info->wServicePackMajor = version.servicePackMajor;
  info->wServicePackMinor = version.servicePackMinor;
  info->wSuiteMask = 0;
  info->wProductType = version.productType;
  info->wReserved = 0;
  return TRUE;
}

DWORD GetVersion() {
  plat::OsProfile::VersionInfo version = Profile().Version();
  // Version 5.1 build 2600 gives 0x0105 here and 0x0A280105 with the build in the high word.
  DWORD low = (version.major & 0xFFu) | ((version.minor & 0xFFu) << 8);
  if (version.platformId == VER_PLATFORM_WIN32_NT) return low | ((version.build & 0xFFFFu) << 16);
  return low | ((version.build & 0x7FFFu) << 16) | 0x80000000u;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  return DeliverName(Profile().UserName(), buffer, size, NameKind::User);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  return DeliverName(plat::Utf16ToAnsi(Profile().UserName()), buffer, size, NameKind::User);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return DeliverName(Profile().ComputerName(), buffer, size, NameKind::Computer);
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  return DeliverName(plat::Utf16ToAnsi(Profile().ComputerName()), buffer, size,
                     NameKind::Computer);
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t quotient = product / denominator;
  int64_t remainder = product % denominator;
  auto magnitude = [](int64_t value) { return value < 0 ? -value : value; };
  // Half or more of the divisor left over rounds away from zero.
  if (2 * magnitude(remainder) >= magnitude(denominator)) {
    // The sign comes from product and divisor because the truncated quotient may be 0: 1 × 1 / -2
    // leaves quotient 0 and remainder 1, and must become -1. Likewise -7 / 2 goes from -3 to -4.
    quotient += (product < 0) == (denominator < 0) ? 1 : -1;
  }
  // Checked after rounding, which can itself carry the quotient past the limit.
  if (quotient < std::numeric_limits<int32_t>::min() ||
      quotient > std::numeric_limits<int32_t>::max()) {
    return -1;
  }
  return static_cast<int>(quotient);
}
