#pragma once

#include <cstdint>

namespace pipeline {

// The operating system a job runs on, as the driver core's version query gives it: a
// platform code (4 Win32s, 6 to 8 the Windows 95 family, 9 Windows NT 4, 10 an NT server,
// 13 Windows 2000, 14 the later NT 5 versions, 0 unknown), the version word (major in the
// high 16 bits, minor in the low 16) and the build number.
struct SystemVersion {
  int32_t platformCode = 0;
  uint32_t versionWord = 0;
  uint32_t buildWord = 0;
};

// Where the pipeline asks for the system's version. The driver core installs its own;
// the pipeline keeps no version table of its own.
class SystemVersionSource {
 public:
  virtual ~SystemVersionSource() = default;
  virtual SystemVersion Query() const = 0;
};

}  // namespace pipeline
