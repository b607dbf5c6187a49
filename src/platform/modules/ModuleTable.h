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
  // ERROR_BAD_EXE_FORMAT too when the file's resources are damaged: nothing of such a
  // module runs. A newly opened shared object's "DllMain" is called with reason 1; when
  // it answers FALSE it is called with reason 0, the module is unloaded and the answer
  // is null with ERROR_DLL_INIT_FAILED. FreeLibrary of the last reference calls it with
  // reason 0 before the module goes.
  [[nodiscard]] HMODULE Load(std::u16string_view name);
  // LoadLibraryEx as a data file: a module already loaded to run gains a reference;
  // otherwise the file is only read for its resources, and no code of it runs. Errors
  // as for Load.
  [[nodiscard]] HMODULE LoadAsDataFile(std::u16string_view name);
  // FreeLibrary: drops a reference; the last one unloads the module.
  [[nodiscard]] bool Free(HMODULE module);

  std::shared_ptr<Module> Find(HMODULE module) const;
  // The module's reference count; 0 when it is not loaded.
  uint32_t References(HMODULE module) const;
  // A module loaded to run, by bare name (compared with each module's file name) or by
  // path; modules loaded as data are not found.
  HMODULE FindLoaded(std::u16string_view name) const;
  // The resources of a loaded module or of the host executable (read once from the
  // process's own file); null when it has none or is not loaded.
  std::shared_ptr<const ResourceFile> Resources(HMODULE module);

  // The handle that stands for the process's main module (the host executable).
  static HMODULE HostExecutable();
  // The module a resource or string call means: the one given, the host executable for
  // none.
  static HMODULE ModuleOrHost(HMODULE module) { return module != nullptr ? module : HostExecutable(); }

 private:
  // Modules loaded to run only, or those and modules loaded as data.
  enum class Kinds { kRunnable, kAny };
  // Loads the file to run, or as data when a module of any kind may be reused.
  [[nodiscard]] HMODULE LoadFile(std::u16string_view name, Kinds reusable);
  HMODULE FindByPath(const WindowsPath& path, Kinds kinds) const;
  [[nodiscard]] HMODULE Insert(std::shared_ptr<Module> module);
  // A loaded module of the path gains a reference; null when there is none of those kinds.
  [[nodiscard]] HMODULE Reuse(const WindowsPath& path, Kinds kinds);

  mutable std::recursive_mutex mutex_;
  std::map<uintptr_t, std::shared_ptr<Module>> modules_;
  std::shared_ptr<const ResourceFile> hostResources_;
  bool hostResourcesRead_ = false;
  uintptr_t next_ = 0x10000000;
};

}  // namespace plat
