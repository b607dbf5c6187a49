#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/ExtensionRegistrar.h"
#include "driver/GDriver.h"
#include "support/SpoolerFixture.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {

struct DriverCounts {
  int made = 0;
  int deleted = 0;
  // Each release to the driver server prepares the object for reuse.
  int released = 0;
  std::vector<std::string> extensionCalls;
};

// Records what the driver base asks of the extension manager; answers 0.
class RecordingExtensions : public ExtensionRegistrar {
 public:
  explicit RecordingExtensions(DriverCounts& counts) : counts_(counts) {}
  uint16_t Register(const OLCString& name) override;
  uint16_t Remove(const OLCString& name) override;

 private:
  DriverCounts& counts_;
};

// A plain driver object for the module's tests: the names of the key it serves, counted.
class CountedDriver : public GDriver {
 public:
  CountedDriver(const GPrinterKey& key, DriverCounts& counts);
  ~CountedDriver() override;
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override { ++counts_.released; }
  void BindToPrinter(const GPrinterKey* key) override;
  std::unique_ptr<GPrinterKey> CreateKey() override;

 private:
  DriverCounts& counts_;
};

// The module's layer as these tests play it: CountedDriver objects on the Z410c model,
// for keys that name a driver.
class CountedDriverFactory : public GNTOSFactory {
 public:
  static constexpr const char16_t* kDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410C.GPD";
  DriverCounts counts;

  GDriver* CreateDriver(const GPrinterKey& key) override;
  void GetDataFileName(OLWString& path, GDriver* driver) override;
};

// A machine with the test driver, two of its printers ("Office" and "Studio"), the
// Z410c data file, the module registered in process under its file name, and a factory
// making CountedDriver objects installed before the module starts. Each test attaches
// the module itself (Attach) or not; TearDown waits for its keep-alive worker to end and
// detaches it.
class ModuleTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The module's entry routine with reason 1; the answer must be TRUE.
  void Attach();
  uint32_t ModuleReferences() const;
  DriverCounts& Counts() { return factory_->counts; }

  HINSTANCE module_ = nullptr;
  CountedDriverFactory* factory_ = nullptr;
};

}  // namespace winnt40test
