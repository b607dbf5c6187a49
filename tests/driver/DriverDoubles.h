#pragma once
// Doubles for the driver base's tests: a peripheral that holds child peripherals (in place
// of the pipeline's peripheral composite), the services and extension manager the driver
// asks, a driver with the derived layers' operations, and the Z410 models as modelgen
// builds them from resources/models.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/DriverServices.h"
#include "driver/ExtensionRegistrar.h"
#include "driver/GDriver.h"
#include "model/host/GLocaleInfo.h"
#include "pipeline/GPeripheral.h"
#include "support/TestClassIds.h"

namespace driver::test {

inline constexpr uint16_t kTestCompositeClassId = 0x7E60;
static_assert(plat::test::IsTestClassId(kTestCompositeClassId));

// A peripheral holding child peripherals; FindById and FindDerivedFrom look at itself,
// then its children depth-first. Copies hold deep copies of the children.
class TestPeripheralComposite : public GPeripheral {
 public:
  static constexpr uint16_t kClassId = kTestCompositeClassId;
  explicit TestPeripheralComposite(const int32_t& id = 0) : GPeripheral(id) {}
  TestPeripheralComposite(const TestPeripheralComposite& other);
  TestPeripheralComposite& operator=(const TestPeripheralComposite&) = delete;

  TestPeripheralComposite* CreateSameKind() const override { return new TestPeripheralComposite(); }
  TestPeripheralComposite* CreateCopy() const override { return new TestPeripheralComposite(*this); }
  uint16_t ClassId() const override { return kClassId; }
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || GPeripheral::IsDerivedFrom(classId);
  }
  void Add(MPersistentObject* object) override { children_.emplace_back(object); }
  MPersistentObject* FindById(const int32_t& id) override;
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override;

 private:
  std::vector<std::unique_ptr<MPersistentObject>> children_;
};

// Named objects made on request by the test's makers, printer-data strings, and the
// locale's country (or none).
class FakeServices : public DriverServices {
 public:
  std::map<std::u16string, std::function<MPersistentObject*()>> namedObjects;
  std::map<std::u16string, std::u16string> printerStrings;
  int32_t country = 1;
  bool hasLocale = true;
  int localeRequests = 0;

  MPersistentObject* LoadNamedObject(GDriver& driver, const OLWString& name, int32_t textFlag) override;
  OLWString GetPrinterString(GDriver& driver, const OLWString& name, const OLWString& fallback) override;
  GLocaleInfo* GetLocaleInfo() override;
};

// Records the names registered and removed; answers `status`.
class FakeExtensions : public ExtensionRegistrar {
 public:
  std::vector<std::string>* calls;
  uint16_t status = 0;
  explicit FakeExtensions(std::vector<std::string>* record) : calls(record) {}
  uint16_t Register(const OLCString& name) override;
  uint16_t Remove(const OLCString& name) override;
};

// The derived layers' part: default settings given by the test, nothing else.
class TestDriver : public GDriver {
 public:
  TestDriver(DriverServices* services, std::unique_ptr<ExtensionRegistrar> extensions)
      : GDriver(services, std::move(extensions)) {}
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return DefaultSettings(); }
  void PrepareForReuse() override {}
  using GDriver::SetDefaultSettings;
};

// The Z410 model of resources/models/<name>.json, built by modelgen's builder, with the
// peripherals held by TestPeripheralComposite: the driver model (353) holding the
// printer (76) with its configuration and default state. The mapping lists of the file
// go to the driver too. False, with the problems, when the description does not build.
bool LoadZ410Model(const std::string& name, GDriver& driver, std::string& problems);
// The printer's default settings of the description (its DefaultSettings part).
std::unique_ptr<MPersistentObject> Z410DefaultSettings(GDriver& driver);

}  // namespace driver::test
