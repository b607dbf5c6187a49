#pragma once

#include <string>

#include "HostFailure.h"
#include "platform/Windows.h"

// A module of the driver loaded into the host as a spooler loads the user-interface module: by its
// installed path through LoadLibraryW, its exports found with GetProcAddress. Unloaded
// when the object goes.
class DriverModule {
 public:
  // Loads the module at the Windows path; a module that does not load is a HostFailure.
  explicit DriverModule(std::u16string windowsPath);
  ~DriverModule();
  DriverModule(const DriverModule&) = delete;
  DriverModule& operator=(const DriverModule&) = delete;

  // The export by name as the function type it has; a missing export is a HostFailure.
  template <class Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(FindExport(name));
  }

  const std::u16string& Path() const { return path_; }
  HMODULE Handle() const { return module_; }

 private:
  FARPROC FindExport(const char* name) const;

  std::u16string path_;
  HMODULE module_ = nullptr;
};
