#pragma once

#include <optional>
#include <string>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// A name that stands for a registry value instead of a printer-data value:
// "???\<hive>\<key path>\<value name>", the hive written as the signed decimal number of
// its predefined key handle. Only the per-user (-2147483647) and per-machine
// (-2147483646) hives are accepted.
class GRegistryPathName {
 public:
  HKEY hive = nullptr;
  std::u16string keyPath;
  OLWString valueName;

  // At least three characters, the first three question marks.
  static bool IsRegistryPath(const OLWString& name);
  // The parts of a well-formed name naming an accepted hive, else nullopt.
  static std::optional<GRegistryPathName> Parse(const OLWString& name);
};
