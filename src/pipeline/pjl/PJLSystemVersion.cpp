#include "pipeline/pjl/PJLSystemVersion.h"

#include "platform/system/OsProfile.h"
#include "platform/system/SystemInfo.h"

namespace {

int32_t PlatformCode(const OSVERSIONINFOW& info) {
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      return 4;
    case VER_PLATFORM_WIN32_WINDOWS:
      return info.dwMinorVersion >= 90 ? 8 : info.dwMinorVersion >= 10 ? 7 : 6;
    case VER_PLATFORM_WIN32_NT:
      if (info.dwMajorVersion == 4) return 9;
      if (info.dwMajorVersion == 5) return info.dwMinorVersion == 0 ? 13 : 14;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

PJLSystemVersion PJLSystemVersion::Query() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return {};
  return {PlatformCode(info), (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF), info.dwBuildNumber};
}
