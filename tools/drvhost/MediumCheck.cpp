/*
 * Tries out the medium's files with the machine's own loader ahead of an install. The driver
 * module is loaded first, because its exported function is what judges the data file, and the
 * helper modules are then opened one by one. The first file that fails ends the check with a
 * HostFailure.
 */
#include "MediumCheck.h"

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "WindowsErrors.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

// Why the driver cannot load the data file, as its module says; empty when it loads.
std::string WhyDataFileDoesNotLoad(const DriverModule& module, const std::u16string& dataFile) {
  const auto why = module.Export<entry::KZDrvWhyDataFileDoesNotLoad>("KZDrv_WhyDataFileDoesNotLoad");
  std::string text(256, '\0');
  // The answer counts the terminating zero: 41 means 40 characters of text, while 300 does not fit
  // the 256 bytes, so the call is repeated with a buffer of 300. An answer of 0 leaves the text
  // empty.
  DWORD needed = why(dataFile.c_str(), text.data(), static_cast<DWORD>(text.size()));
  if (needed > text.size()) {
    text.assign(needed, '\0');
    needed = why(dataFile.c_str(), text.data(), needed);
  }
  text.resize(needed == 0 ? 0 : needed - 1);
  return text;
}

void RequireModuleFile(const SetupMedium& medium, const std::u16string& module) {
  const std::u16string path = medium.ModuleFile(module);
  const HMODULE loaded = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (loaded == nullptr) {
    throw HostFailure("checking a module of the installation medium", medium.HostPathOf(path),
                      "the machine cannot load it as a module (last error " +
                          WindowsErrors::Describe(GetLastError()) + "); nothing was installed");
  }
  FreeLibrary(loaded);
}

}  // namespace

void MediumCheck::RequireLoadable(const SetupMedium& medium, const std::u16string& dataFile,
                                  const std::vector<std::u16string>& helperModules) {
  const std::u16string driverModule = medium.ModuleFile(SetupMedium::kDriverModule);
  std::string why;
  try {
    const DriverModule module(driverModule);
    why = WhyDataFileDoesNotLoad(module, dataFile);
  } catch (const HostFailure& failure) {
    throw HostFailure("checking the driver module of the installation medium", medium.HostPathOf(driverModule),
                      failure.Why() + "; nothing was installed");
  }
  // Tested outside the try, so that a refused data file is not caught above and blamed on the
  // driver module.
  if (!why.empty()) {
    throw HostFailure("checking the driver data file", medium.HostPathOf(dataFile),
                      "the driver cannot load it: " + why + "; nothing was installed");
  }
  for (const std::u16string& helper : helperModules) RequireModuleFile(medium, helper);
}
