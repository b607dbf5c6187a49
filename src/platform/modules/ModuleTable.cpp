/*
 * Turns module names into handles and keeps the loaded modules behind them. A load completes the
 * name to a full path, tries to reuse an entry of that path, and only then locates the host file,
 * reads its resources and opens it. One recursive mutex guards the map, the handle counter and the
 * cached host resources: methods call one another while holding it, and an entry routine that runs
 * during a load may come back in on the same thread. A failed load or registration sets the last
 * error and answers null.
 */
#include "platform/modules/ModuleTable.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/resources/ModuleResourceSection.h"
#include "platform/system/HandleTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

// Module handles are 64 KiB apart like module base addresses, and the main module sits
// where executables are usually based.
constexpr uintptr_t kModuleHandleStep = 0x10000;
// Insert counts up from 0x10000000, so no entry of the table gets this value and Find answers null
// for it; callers have to test for the main module themselves.
constexpr uintptr_t kHostExecutableHandle = 0x00400000;

// A drive colon counts as a path too: "C:TOOL.DLL" is not bare.
bool IsBareName(std::u16string_view name) {
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// A last name without extension gets ".DLL"; a trailing point means "no extension".
std::u16string WithDefaultExtension(std::u16string_view name) {
  // The point is searched for in the last name only. In "C:\v1.2\tool" that name starts at index
  // 8, so the point of the directory is not taken for an extension and the result is
  // "C:\v1.2\tool.DLL"; "tool." becomes "tool".
  size_t nameStart = name.find_last_of(u"\\/:");
  nameStart = nameStart == std::u16string_view::npos ? 0 : nameStart + 1;
  std::u16string result(name);
  if (result.ends_with(u'.')) {
    result.pop_back();
  } else if (name.find(u'.', nameStart) == std::u16string_view::npos) {
    result += u".DLL";
  }
  return result;
}

// The full path a module name stands for: bare names lie in the module directory.
std::optional<WindowsPath> ModulePath(std::u16string_view name) {
  auto& files = Current<FileSystem>();
  std::u16string withExtension = WithDefaultExtension(name);
  std::optional<WindowsPath> path =
      IsBareName(withExtension) ? files.FullPath(files.ModuleDirectory() + u'\\' + withExtension)
                                : files.FullPath(withExtension);
  // No last error is set here; LocateModuleFile turns the missing path into ERROR_MOD_NOT_FOUND.
  if (!path || path->Components().empty() || path->HasInvalidCharacters(false)) return std::nullopt;
  return path;
}

// The module file's resources; null with the last error set when the file is no module
// or its resources are damaged.
std::optional<std::shared_ptr<const ResourceFile>> ReadResources(const std::filesystem::path& file) {
  ModuleResourceSection::Result section = ModuleResourceSection::Load(file);
  switch (section.outcome) {
    case ModuleResourceSection::Outcome::kLoaded:
    // A file without resources is still a module. Callers must test the optional for failure, not
    // the pointer in it, which may be null on success.
    case ModuleResourceSection::Outcome::kNone: return std::move(section.resources);
    case ModuleResourceSection::Outcome::kUnreadable: SetLastError(ERROR_MOD_NOT_FOUND); break;
    default: SetLastError(ERROR_BAD_EXE_FORMAT); break;
  }
  return std::nullopt;
}

// The host file of an existing module path; none (ERROR_MOD_NOT_FOUND) when missing.
std::optional<HostLocation> LocateModuleFile(const std::optional<WindowsPath>& path) {
  if (!path) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return std::nullopt;
  }
  HostLocation location = Current<FileSystem>().Locate(*path);
  if (!location.exists || location.isDirectory) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return std::nullopt;
  }
  return location;
}

// On Linux this link leads to the file of the running program, whatever path it was started by.
constexpr const char* kOwnExecutable = "/proc/self/exe";

}  // namespace

HMODULE ModuleTable::Register(std::u16string_view windowsPath, NamedExports byName,
                              OrdinalExports byOrdinal) {
  std::optional<WindowsPath> path = Current<FileSystem>().FullPath(windowsPath);
  if (!path || path->Components().empty() || path->HasInvalidCharacters(false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Held over both the search and the insertion, so that two threads registering the same path
  // cannot both find it free. A module loaded as data also occupies its path.
  std::lock_guard lock(mutex_);
  if (FindByPath(*path, Kinds::kAny)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
  }
  return Insert(std::make_shared<Module>(*path, std::move(byName), std::move(byOrdinal)));
}

HMODULE ModuleTable::RegisterDriverModule(std::u16string_view fileName, NamedExports byName,
                                          OrdinalExports byOrdinal) {
  std::u16string path = Current<FileSystem>().ModuleDirectory() + u'\\' + std::u16string(fileName);
  return Register(path, std::move(byName), std::move(byOrdinal));
}

HMODULE ModuleTable::Load(std::u16string_view name) { return LoadFile(name, Kinds::kRunnable); }

HMODULE ModuleTable::LoadAsDataFile(std::u16string_view name) { return LoadFile(name, Kinds::kAny); }

HMODULE ModuleTable::LoadFile(std::u16string_view name, Kinds reusable) {
  std::optional<WindowsPath> path = ModulePath(name);
  std::lock_guard lock(mutex_);
  if (path) {
    // Tried before the host file is looked for, because a module registered in process may have no
    // file at all.
    if (HMODULE loaded = Reuse(*path, reusable)) return loaded;
  }
  std::optional<HostLocation> location = LocateModuleFile(path);
  if (!location) return nullptr;
  // Read before dlopen, which already runs the initialisers of the shared object: a file with
  // damaged resources is refused while none of its code has run.
  std::optional<std::shared_ptr<const ResourceFile>> resources = ReadResources(location->hostPath);
  if (!resources) return nullptr;
  if (reusable == Kinds::kAny) return Insert(std::make_shared<Module>(location->windowsPath, std::move(*resources)));
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the module's symbols from resolving references of libraries opened later.
  void* sharedObject = dlopen(location->hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!sharedObject) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto loaded = std::make_shared<Module>(location->windowsPath, sharedObject, std::move(*resources));
  // Listed before Attach, so that the entry routine can already look up its own handle.
  HMODULE handle = Insert(loaded);
  // As the loader does, under its lock: the entry routine may load modules itself.
  if (loaded->Attach(handle)) return handle;
  // The handle is gone from the table before the reason 0 call, while the local pointer keeps the
  // module alive through it.
  modules_.erase(HandleValue(handle));
  loaded->Detach(handle);
  // Set after Detach, because the entry routine may change the last error itself.
  SetLastError(ERROR_DLL_INIT_FAILED);
  return nullptr;
}

uint32_t ModuleTable::References(HMODULE module) const {
  std::lock_guard lock(mutex_);
  auto it = modules_.find(HandleValue(module));
  return it == modules_.end() ? 0 : it->second->References();
}

// After two loads of one path the first call only lowers the count from 2 to 1 and answers true;
// the second unloads. An unknown handle answers false without a last error, which FreeLibrary
// adds.
bool ModuleTable::Free(HMODULE module) {
  std::shared_ptr<Module> unloaded;
  {
    std::lock_guard lock(mutex_);
    auto it = modules_.find(HandleValue(module));
    if (it == modules_.end()) return false;
    if (it->second->Release() == 0) {
      // As the loader does, under its lock and while the module is still listed: a
      // thread that looks the module up meanwhile waits until its shutdown is done.
      it->second->Detach(module);
      // Moved out first, so that erasing the entry does not destroy the module. A pointer another
      // thread got from Find delays the closing further.
      unloaded = std::move(it->second);
      modules_.erase(it);
    }
  }
  // The shared object is closed here, outside the lock: its finalisers may call back.
  return true;
}

// The answer shares ownership, so the object outlives a Free by another thread, but it adds
// nothing to the LoadLibrary count.
std::shared_ptr<Module> ModuleTable::Find(HMODULE module) const {
  std::lock_guard lock(mutex_);
  auto it = modules_.find(HandleValue(module));
  return it == modules_.end() ? nullptr : it->second;
}

HMODULE ModuleTable::FindLoaded(std::u16string_view name) const {
  std::u16string withExtension = WithDefaultExtension(name);
  if (!IsBareName(withExtension)) {
    std::optional<WindowsPath> path = Current<FileSystem>().FullPath(withExtension);
    return path ? FindByPath(*path, Kinds::kRunnable) : nullptr;
  }
  std::lock_guard lock(mutex_);
  // The map is ordered by handle and handles only grow, so of two modules with the same file name
  // in different directories the one loaded first is found.
  for (const auto& [handle, module] : modules_) {
    if (!module->IsDataFile() && EqualsNoCase(module->Path().FileName(), withExtension)) {
      return ToHandle<HMODULE>(handle);
    }
  }
  return nullptr;
}

HMODULE ModuleTable::HostExecutable() { return ToHandle<HMODULE>(kHostExecutableHandle); }

std::shared_ptr<const ResourceFile> ModuleTable::Resources(HMODULE module) {
  if (module != HostExecutable()) {
    std::shared_ptr<Module> found = Find(module);
    return found ? found->Resources() : nullptr;
  }
  std::lock_guard lock(mutex_);
  // A flag of its own, since null is a valid result: a host executable without resources is not
  // read again at each call.
  if (!hostResourcesRead_) {
    hostResources_ = ModuleResourceSection::Load(kOwnExecutable).resources;
    hostResourcesRead_ = true;
  }
  return hostResources_;
}

HMODULE ModuleTable::FindByPath(const WindowsPath& path, Kinds kinds) const {
  std::lock_guard lock(mutex_);
  for (const auto& [handle, module] : modules_) {
    if ((kinds == Kinds::kAny || !module->IsDataFile()) && module->Path().SameAs(path)) {
      return ToHandle<HMODULE>(handle);
    }
  }
  return nullptr;
}

// Modules loaded to run come first even for a data load. If a path was loaded as data at
// 0x10000000 and then to run at 0x10010000, the next data load answers 0x10010000.
HMODULE ModuleTable::Reuse(const WindowsPath& path, Kinds kinds) {
  HMODULE loaded = FindByPath(path, Kinds::kRunnable);
  if (!loaded && kinds == Kinds::kAny) loaded = FindByPath(path, Kinds::kAny);
  // Find cannot answer null here: LoadFile holds the lock since before the search, which also
  // guards the plain counter.
  if (loaded) Find(loaded)->AddReference();
  return loaded;
}

// The first handle is 0x10000000, the next 0x10010000. A new module already counts one reference,
// so none is added.
HMODULE ModuleTable::Insert(std::shared_ptr<Module> module) {
  std::lock_guard lock(mutex_);
  uintptr_t handle = next_;
  next_ += kModuleHandleStep;
  modules_.emplace(handle, std::move(module));
  return ToHandle<HMODULE>(handle);
}

}  // namespace plat
