#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/WinTypes.h"
#include "platform/modules/Module.h"

namespace plat {

// The modules loaded in the simulated process, by HMODULE. Handle values are never
// reused, so a freed (stale) HMODULE is found missing. Module names follow the loader's
// rules: a name without extension gets ".DLL", letter case does not matter, and a bare
// name (no path) is looked for in the module directory only.
class ModuleTable {
 public:
  // Registers an in-process module under a Windows path, so that LoadLibrary of that
  // path (or of its bare name, when it lies in the module directory) finds it. The
  // registration holds one reference. Null when the path is malformed
  // (ERROR_INVALID_PARAMETER) or a module is already known there (ERROR_ALREADY_EXISTS).
  HMODULE Register(std::u16string_view windowsPath, NamedExports byName,
                   OrdinalExports byOrdinal = {});
  // Registers the driver's own module under its file name in the module directory.
  HMODULE RegisterDriverModule(std::u16string_view fileName, NamedExports byName,
                               OrdinalExports byOrdinal = {});

  // LoadLibrary: the module already loaded under that path gains a reference; otherwise
  // the file is opened as a shared object. Null with ERROR_MOD_NOT_FOUND when there is no
  // such file, ERROR_BAD_EXE_FORMAT when it is not a loadable module.
  HMODULE Load(std::u16string_view name);
  // FreeLibrary: drops a reference; the last one unloads the module.
  bool Free(HMODULE module);

  std::shared_ptr<Module> Find(HMODULE module) const;
  // A loaded module by bare name (compared with each module's file name) or by path.
  HMODULE FindLoaded(std::u16string_view name) const;

  // The handle that stands for the process's main module (the host executable).
  static HMODULE HostExecutable();

 private:
  HMODULE FindByPath(const WindowsPath& path) const;
  HMODULE Insert(std::shared_ptr<Module> module);

  mutable std::recursive_mutex mutex_;
  std::map<uintptr_t, std::shared_ptr<Module>> modules_;
  uintptr_t next_ = 0x10000000;
};

}  // namespace plat
