#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/files/WindowsPath.h"
#include "platform/resources/ResourceFile.h"

// An exported entry point as GetProcAddress answers it; cast to the real type to call
// (a generic function pointer type, which converts to any other without a warning).
using FARPROC = void (*)();

// Reasons of a module's entry routine.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

namespace plat {

using NamedExports = std::map<std::string, FARPROC>;
using OrdinalExports = std::map<WORD, FARPROC>;

// A loaded module: a host shared object opened with dlopen (closed with the object), a
// module file loaded as data only (its resources, no code), or a module registered in
// process with its export tables. The first two carry the resources of their file.
class Module {
 public:
  Module(WindowsPath path, void* sharedObject, std::shared_ptr<const ResourceFile> resources);
  Module(WindowsPath path, std::shared_ptr<const ResourceFile> resources);
  Module(WindowsPath path, NamedExports byName, OrdinalExports byOrdinal);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const WindowsPath& Path() const { return path_; }
  // Loaded as data only: no code ran and none can be called.
  bool IsDataFile() const { return isDataFile_; }
  // The resources of the module's file; null for a module without any.
  const std::shared_ptr<const ResourceFile>& Resources() const { return resources_; }

  // The export of that name or ordinal, null when the module has none. A shared
  // object's lookup answers only symbols it defines itself, never one of a library it
  // depends on.
  FARPROC Export(const char* name) const;
  FARPROC Export(WORD ordinal) const;

  // The module's entry routine "DllMain", called as the loader calls it: with the
  // module's handle and reason 1 once it is loaded, reason 0 before it is unloaded.
  // Attach answers what the entry routine answers (true for a module without one, or
  // one that is not a shared object); Detach calls it only after an attach.
  [[nodiscard]] bool Attach(HMODULE self);
  void Detach(HMODULE self);

  // Reference counting of LoadLibrary and FreeLibrary; answers the new count.
  uint32_t AddReference() { return ++references_; }
  uint32_t Release() { return --references_; }
  uint32_t References() const { return references_; }

 private:
  WindowsPath path_;
  void* sharedObject_ = nullptr;
  NamedExports byName_;
  OrdinalExports byOrdinal_;
  std::shared_ptr<const ResourceFile> resources_;
  bool isDataFile_ = false;
  bool attached_ = false;
  uint32_t references_ = 1;
};

// An entry point of any function type in the form the export tables hold.
template <class Function>
FARPROC ToFarProc(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace plat
