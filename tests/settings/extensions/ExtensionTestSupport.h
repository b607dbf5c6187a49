#pragma once
// The extension tests' machine: one printer, the NT services factory installed with the
// build's fixture modules as this module's directory, and a driver whose small model has
// a printer with its own tray ("Tray 2", tray 4) and bin ("Top bin", bin 1), the tray and
// bin maps, and default settings with the extension lists.

#include <memory>
#include <string>

#include "fixtures/ExtensionFixtures.h"
#include "driver/GDriver.h"
#include "pipeline/GPeripheral.h"
#include "platform/modules/Modules.h"
#include "support/SpoolerFixture.h"
#include "support/TestClassIds.h"
#include "winnt40/GNTOSFactory.h"

class GExtensionManager;
class MAssociationList;
class GResourceMappingList;

namespace exttest {

inline constexpr uint16_t kTestPeripheralClassId = 0x7E90;
static_assert(plat::test::IsTestClassId(kTestPeripheralClassId));

// A peripheral holding child peripherals, found depth-first; it may stand for a writer of
// a given class.
class TestPeripheral : public GPeripheral {
 public:
  TestPeripheral(const int32_t& id, uint16_t writerClass = 0);
  TestPeripheral(const TestPeripheral& other);
  TestPeripheral& operator=(const TestPeripheral&) = delete;

  TestPeripheral* CreateSameKind() const override { return new TestPeripheral(0); }
  TestPeripheral* CreateCopy() const override { return new TestPeripheral(*this); }
  uint16_t ClassId() const override { return kTestPeripheralClassId; }
  bool IsDerivedFrom(uint16_t classId) const override;
  void Add(MPersistentObject* object) override { children_.emplace_back(object); }
  MPersistentObject* FindById(const int32_t& id) override;
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override;

 private:
  uint16_t writerClass_;
  std::vector<std::unique_ptr<MPersistentObject>> children_;
};

// The module's layer for one printer.
class TestFactory : public GNTOSFactory {
 public:
  HANDLE printer = nullptr;
  OLWString printerName;
  HANDLE GetPrinterHandle(GDriver*) override { return printer; }
  OLWString GetDriverPrinterName(GDriver*) override { return printerName; }
};

// A driver with its extension manager and the test model.
class TestDriver : public GDriver {
 public:
  explicit TestDriver(uint16_t writerClass = 767);
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return this; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return DefaultSettings(); }
  void PrepareForReuse() override {}
  GExtensionManager& Manager();
};

class ExtensionTest : public plat::test::SpoolerFixture {
 protected:
  static constexpr const char16_t* kPrinter = u"Z410 Office";

  void SetUp() override;
  void TearDown() override;

  // Loads a fixture module and hands out its script, reset to zeros.
  template <class Script>
  Script& ScriptOf(const char16_t* module) {
    HMODULE handle = LoadLibraryW(module);
    EXPECT_NE(handle, nullptr);
    held_.push_back(handle);
    auto script = reinterpret_cast<Script* (*)()>(GetProcAddress(handle, "KzFixtureScript"))();
    *script = Script{};
    return *script;
  }
  // The extension script of KZEXTEND.DLL, describing a complete extension with identifier
  // `identifier` and the given flags.
  fixture::ExtensionScript& Extension(const char* identifier = "ext-one", uint32_t flags = 0);

  // The named printer data object, or null.
  std::unique_ptr<MPersistentObject> Stored(const char16_t* name);
  MPersistentObject* Defaults() { return driver_->GetDefaultSettings(); }
  // The tree as the object library stores it, serial numbers left out: to compare content.
  static std::string Dump(MPersistentObject* tree);

  TestFactory* factory_ = nullptr;
  std::unique_ptr<TestDriver> driver_;
  std::vector<HMODULE> held_;
};

}  // namespace exttest
