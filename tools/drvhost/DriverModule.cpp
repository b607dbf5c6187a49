#include "DriverModule.h"

#include <utility>

#include "WindowsErrors.h"
#include "platform/text/TextConversion.h"

DriverModule::DriverModule(std::u16string windowsPath) : path_(std::move(windowsPath)) {
  module_ = LoadLibraryW(path_.c_str());
  if (module_ == nullptr) {
    throw HostFailure("loading the driver module", plat::ToUtf8(path_),
                      "LoadLibraryW answered null, last error " + WindowsErrors::Describe(GetLastError()));
  }
}

DriverModule::~DriverModule() { FreeLibrary(module_); }

FARPROC DriverModule::FindExport(const char* name) const {
  FARPROC function = GetProcAddress(module_, name);
  if (function == nullptr) {
    throw HostFailure(std::string("finding the export ") + name, plat::ToUtf8(path_),
                      "GetProcAddress answered null, last error " + WindowsErrors::Describe(GetLastError()));
  }
  return function;
}
