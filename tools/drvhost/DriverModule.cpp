#include "DriverModule.h"

#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "WindowsErrors.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// The paths of the modules the host loaded; the host runs its commands on one thread.
std::set<std::u16string>& LoadedPaths() {
  static std::set<std::u16string> paths;
  return paths;
}

}  // namespace

DriverModule::DriverModule(std::u16string windowsPath) : path_(std::move(windowsPath)) {
  module_ = LoadLibraryW(path_.c_str());
  if (module_ == nullptr) {
    throw HostFailure("loading the driver module", plat::ToUtf8(path_),
                      "LoadLibraryW answered null, last error " + WindowsErrors::Describe(GetLastError()));
  }
  LoadedPaths().insert(path_);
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

void DriverModule::WaitUntilUnloaded() {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const plat::ModuleTable& modules = plat::Current<plat::ModuleTable>();
  for (const std::u16string& path : LoadedPaths()) {
    while (modules.FindLoaded(path) != nullptr && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}
