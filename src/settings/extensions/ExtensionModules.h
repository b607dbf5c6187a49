#pragma once

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/modules/Modules.h"

// Loading the modules the extensions and helpers name: only from this module's own
// directory, and only under a plain file name.
namespace ext {

// A file name without drive, directory, separator or "..": nothing else is loaded.
bool IsPlainModuleName(const OLWString& name);
// The module directory (the operating-system services factory's), a backslash and the
// name; empty when the name is not plain or no factory is installed.
OLWString PathInModuleDirectory(const OLWString& name);
// LoadLibraryW of that path; null when the name is refused or the module does not load.
[[nodiscard]] HMODULE LoadFromModuleDirectory(const OLWString& name);
[[nodiscard]] HMODULE LoadFromModuleDirectory(const OLCString& name);

// The module's entry point of the name as the function pointer it is; null when the module
// exports none of the name.
template <class Function>
Function EntryPoint(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

}  // namespace ext
