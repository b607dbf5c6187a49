#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/SpoolerFixture.h"
#include "winnt40/GNTUIDriver.h"

class GNTOSFactory;
class GPrinterKey;

namespace winnt40test {

// A machine whose test driver carries a Z410 model built by modelgen as its data file,
// with one printer on it, "Z410 Office", and the Windows NT services factory installed.
// Driver objects are made as the driver server makes them: by the factory for a printer
// key, their model read from the data file the spooler names. The process's application
// flags are 0 again after each test.
class UIDriverTest : public plat::test::SpoolerFixture {
 protected:
  static constexpr const char16_t* kPrinter = u"Z410 Office";
  // Where the installation put the test driver's data file.
  static constexpr const char16_t* kDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT";

  void SetUp() override;
  void TearDown() override;

  // Puts the data file the build made for a model (z410c, z410, or a test model such as
  // z410pcl5) in the driver's place; skips the test when this build makes no data files.
  void UseModel(const char* model);
  // A driver object for the printer, reached through the handle (null: by name alone).
  std::unique_ptr<GNTUIDriver> MakeDriver(HANDLE printer, const char16_t* name = kPrinter);
  // A driver object for the key as given.
  std::unique_ptr<GNTUIDriver> MakeDriverFor(const GPrinterKey& key);
  // Opens the printer with the access given; closed at the end of the test.
  HANDLE OpenKept(const char16_t* name, ACCESS_MASK access);
  // True when the printer's data holds a value of that name.
  static bool HasPrinterData(const char16_t* printer, const char16_t* name);
  // Mounts the build's modules at C:\MODULES and makes KZFAKE.DLL there the driver's own
  // module, so the modules it loads from its own directory are found there; the module is
  // freed at the end of the test. Call under ASSERT_NO_FATAL_FAILURE.
  void UseBuildModulesBesideTheDriver();

  GNTOSFactory* factory_ = nullptr;

 private:
  std::vector<HANDLE> opened_;
  HMODULE ownModule_ = nullptr;
};

// The same machine with a driver object for the printer, opened with full access, whose
// DEVMODE is loaded as an application's call loads it.
class LoadedUIDriverTest : public UIDriverTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<GNTUIDriver> driver_;
};

}  // namespace winnt40test
