#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/modules/Modules.h"

// The administrator configuration library KZCDMC32.dll, which an administrator installs
// beside this module: loaded from this module's directory only, its 23 entry points
// looked up by name. Every member calls its entry point when the library exports it and
// answers 0 (null for DMCCharToWide) otherwise, so that without the library the driver
// works unchanged and imports nothing.
//
// Every buffer handed over is a run of spaces ending in a NUL; the library may write up
// to the run's length. Strings are NUL-terminated UTF-16 except the narrow side of the two
// conversions.
class GDMCLibrary {
 public:
  // The entry points in lookup order. Those this module never calls are looked up all the
  // same, so that the record of what the library offers is complete.
  enum Entry : uint8_t {
    kStartConfig,
    kStartExport,
    kSetListSeparator,
    kSetContextRelative,
    kSetContext,
    kSetExport,
    kGetOptionAttribute,
    kGetNamedOptionAttribute,
    kGetNamedFeatureAttribute,
    kGetListSeparator,
    kGetFeatureAttribute,
    kGetContext,
    kGet,
    kGetPRV,
    kEnumOptions,
    kEnumOptionAttributes,
    kEnumListToken,
    kEnumFeatures,
    kEnumFeatureAttributes,
    kCharToWide,
    kWideToChar,
    kEndConfig,
    kEndExport,
    kEntryCount
  };
  static constexpr const char16_t* kFileName = u"KZCDMC32.dll";

  // Builds the path from the module directory of the installed operating-system factory
  // and loads the library from it.
  GDMCLibrary();
  // Loads the library from `directory` (no trailing separator).
  explicit GDMCLibrary(const OLWString& directory);
  ~GDMCLibrary();
  GDMCLibrary(const GDMCLibrary&) = delete;
  GDMCLibrary& operator=(const GDMCLibrary&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  bool IsResolved() const { return resolved_; }
  bool Exports(Entry entry) const { return entries_[entry] != nullptr; }
  const OLWString& Path() const { return path_; }

  int32_t DMCStartConfig(const char16_t* libraryName, int32_t mode, const char16_t* tag, int32_t reserved);
  // Looks the entry point up again before every call.
  int32_t DMCStartExport(const char16_t* printerName, const char16_t* tag, int32_t flag);
  int32_t DMCSetContext(const char16_t* path);
  int32_t DMCSetExport(const char16_t* path, const char16_t* word);
  int32_t DMCGetNamedFeatureAttribute(const char16_t* path, const char16_t* name, char16_t* value);
  int32_t DMCGet(const char16_t* path, char16_t* value);
  int32_t DMCEnumListToken(char16_t* key, char16_t* list);
  int32_t DMCEnumFeatures(const char16_t* context, char16_t* list);
  char16_t* DMCCharToWide(char16_t* wide, const char* narrow);
  int32_t DMCWideToChar(char* narrow, const char16_t* wide);
  int32_t DMCEndConfig();
  int32_t DMCEndExport();

  // Exact comparison of two NUL-terminated texts: equal when every character matches up
  // to and including the first NUL; a null text counts as empty.
  static bool SameText(const char16_t* a, const char16_t* b);

 private:
  void Load();
  template <class Function, class... Args>
  auto Call(Entry entry, Args... args);

  OLWString path_;
  HMODULE module_ = nullptr;
  bool resolved_ = false;
  std::array<FARPROC, kEntryCount> entries_{};
};
