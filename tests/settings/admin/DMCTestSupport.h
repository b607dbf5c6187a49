#pragma once
// A machine with one printer, the operating-system factory of the module's layer serving
// it, and the stand-in administrator configuration library in the module directory. The
// test keeps its own reference on the library, so that the library's record of calls
// outlives the updater that unloads it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DMCSettingsTree.h"
#include "driver/GDriver.h"
#include "model/attributes/GAttributeComposite.h"
#include "support/SpoolerFixture.h"
#include "winnt40/GNTOSFactory.h"

namespace dmctest {

// The module's layer as the tests play it: every driver object stands for the one test
// printer, and the module directory is the simulated machine's.
class TestFactory : public GNTOSFactory {
 public:
  HANDLE printer = nullptr;
  OLWString printerName;

  HANDLE GetPrinterHandle(GDriver*) override { return printer; }
  OLWString GetDriverPrinterName(GDriver*) override { return printerName; }
  MPersistentObject* GetDriverConfiguration(GDriver*) override { return nullptr; }
  GSettingsCodec::DocumentSettingsFactory GetDocumentSettingsFactory(GDriver*) override { return nullptr; }
  void GetModuleDirectory(OLWString& path) override;
};

// A driver whose configuration is a printer peripheral with the attributes the test
// gives; counts the reloads of the tray and bin maps.
class TestDriver : public GDriver {
 public:
  TestDriver() : GDriver(nullptr, nullptr) {}
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override {}
  int32_t LoadTrayBinMaps(MPersistentObject*) override {
    ++trayBinReloads;
    return 1;
  }
  int16_t TranslateMediaCode(MPersistentObject*, int16_t mediaCode) override {
    const auto found = translations.find(mediaCode);
    return found == translations.end() ? mediaCode : found->second;
  }
  // The configuration (taken) becomes the printer's attributes.
  void SetConfiguration(GAttributeComposite* configuration);

  int trayBinReloads = 0;
  // The model's size each form code stands for; other codes stay as they are.
  std::map<int16_t, int16_t> translations;
};

// A paper-handling device of a test printer's bin pool with its trays (name, number).
struct TestDevice {
  const char* name;
  int32_t type;  // GPaperHandlingDevice::kInputDevice or kOutputDevice
  int32_t optional;
  int32_t installed;
  std::vector<std::pair<const char*, int16_t>> trays;
};

// A printer configuration whose bin pool holds the devices in order.
GAttributeComposite* MakePoolConfiguration(const std::vector<TestDevice>& devices);

class DMCTest : public plat::test::SpoolerFixture {
 protected:
  static constexpr const char16_t* kPrinter = u"Z410 Office";

  void SetUp() override;
  void TearDown() override;

  // Mounts a build directory of modules as the module directory ("" the whole library,
  // "partial" the one without some entry points, "none" an empty directory).
  void MountModules(const std::string& which);
  // Serves `text` as the library's configuration (lines as the fixture reads them).
  void Serve(const std::string& text);
  // Every call the library received since the configuration was served.
  std::string Calls() const;
  // A printer-data string of the test printer, or "(missing)".
  static std::string PrinterString(const char16_t* name);
  void SetPrinterString(const char16_t* name, const char16_t* value);

  int16_t Value(int32_t id) const;
  void SetValue(int32_t id, int16_t value);

  std::unique_ptr<GAttributeComposite> tree = MakeSettingsTree();
  TestDriver driver;
  HMODULE fixture = nullptr;

 private:
  std::string configPath_;
  // The empty host folder mounted as a module directory without the library, removed at the end.
  std::filesystem::path emptyModules_;
};

}  // namespace dmctest
