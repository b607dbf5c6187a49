#pragma once

#include <cstdint>

// The operating system a job runs on, as the job header names it: a platform code (4
// Win32s, 6 to 8 the Windows 95 family by minor version, 9 Windows NT 4, 13 Windows 2000,
// 14 the later NT 5 versions, 0 anything else), the version word (major in the high 16
// bits, minor in the low 16) and the build word.
struct PJLSystemVersion {
  int32_t platformCode = 0;
  uint32_t versionWord = 0;
  uint32_t buildWord = 0;

  static PJLSystemVersion Query();
};
