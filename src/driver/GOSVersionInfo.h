#pragma once

#include <cstdint>

// The operating system the driver runs on: a code, the version (major × 65536 + minor)
// and the build number. Zero-filled until queried.
class GOSVersionInfo {
 public:
  enum Code : uint32_t {
    kUnknown = 0,
    kWin32s = 4,
    kWindows95Family = 5,
    kWindows95 = 6,
    kWindows98 = 7,
    kWindowsMe = 8,
    kWindowsNT4Workstation = 9,
    kWindowsNTServer = 10,
    kWindows2000Workstation = 13,
    kWindowsNT5Later = 14,
  };

  // Asks the system; false, with the record unchanged, when the product type of a
  // Windows NT workstation cannot be read from the registry.
  [[nodiscard]] bool Query();
  bool IsEqual(const GOSVersionInfo& other) const;
  // The coarse family of the code: 1, 2 (Win32s), 3 (Windows 95 family), 4 (Windows NT),
  // 6, or 0 for every other code.
  uint32_t GetFamily() const;

  uint32_t code = 0;
  uint32_t version = 0;
  uint32_t build = 0;
};
static_assert(sizeof(GOSVersionInfo) == 12);
