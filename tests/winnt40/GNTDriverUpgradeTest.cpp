// The upgrade of a Z410 printer's stored settings after a new driver version was installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "driver/FontSetStates.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "model/streams/StreamKind.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLOutStream.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerFaults.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "settings/codec/GStoredObjectUpgrade.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

using driver::FontSetStates;

class GNTDriverUpgradeTest : public UIDriverTest {
 protected:
  // Stores the object as earlier driver versions did: an object graph in portable text.
  void StoreAsEarlierVersion(GNTUIDriver& driver, int32_t id, const MPersistentObject& object) {
    std::vector<BYTE> buffer(1 << 16);
    GOutputStreamAdaptor out(buffer.data(), static_cast<uint32_t>(buffer.size()), static_cast<int>(StreamKind::kText));
    OLSaveObject(out.Stream(), &object);
    out.Stream().Flush();
    ASSERT_TRUE(out.Stream().IsGood());
    StoreBytes(driver, id, std::vector<BYTE>(buffer.begin(), buffer.begin() + out.Tell()));
  }
  void StoreBytes(GNTUIDriver& driver, int32_t id, const std::vector<BYTE>& bytes) {
    const std::string name = std::to_string(id);
    ASSERT_TRUE(factory_->SaveBlob(&driver, OLWString(name.c_str(), OLWString::ascii), bytes.data(),
                                   static_cast<uint32_t>(bytes.size())));
  }
  // The printer data as stored, every value's name and bytes.
  static std::string PrinterData() {
    std::string state;
    for (const plat::RegistryValue& value :
         plat::Current<plat::Registry>().Values(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(kPrinter))) {
      state += plat::ToUtf8(value.name) + "=" +
               std::string(value.data.begin(), value.data.end()) + ";";
    }
    return state;
  }
  // A part of the settings a new printer gets, the caller's.
  static std::unique_ptr<MPersistentObject> DefaultPart(GNTUIDriver& driver, int32_t id) {
    std::unique_ptr<MPersistentObject> settings(driver.CreateDocumentSettings());
    return std::unique_ptr<MPersistentObject>(settings->RemoveById(id));
  }
  static BOOL Upgrade(GNTUIDriver& driver) {
    DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(kPrinter), const_cast<LPWSTR>(u"C:\\OLD")};
    return driver.UpgradePrinter(1, reinterpret_cast<BYTE*>(&info));
  }
};

// The conversion's stream grows with the object: an accessory name far longer than any
// fixed buffer comes through whole, as does every other value.
TEST_F(GNTDriverUpgradeTest, AnEarlierVersionsObjectsAreConvertedWholeAndTheDimmFontSetsSwitchedOn) {
  UseModel("z410");
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  std::unique_ptr<MPersistentObject> physical = DefaultPart(*driver, attr::kPhysicalSettings);
  ASSERT_TRUE(AttributeAccess::SetValue(physical.get(), attr::kDuplexUnit, 1));
  const std::string longName(6000, 'n');
  dynamic_cast<GStringAttribute*>(physical->FindById(attr::kOptionalPaperSources))->SetValue(OLCString(longName.c_str()));
  StoreAsEarlierVersion(*driver, attr::kPhysicalSettings, *physical);
  StoreAsEarlierVersion(*driver, attr::kDriverData, *DefaultPart(*driver, attr::kDriverData));
  // Set 6 is disabled; the other DIMM sets are off.
  const uint32_t states = FontSetStates::WithState(0, 6, FontSetStates::kDisabledBit);
  ASSERT_TRUE(factory_->SetPrinterDword(driver.get(), OLWString(u"DisabledMSDs"), states));

  EXPECT_EQ(Upgrade(*driver), TRUE);

  std::unique_ptr<MPersistentObject> stored = driver->LoadSettingsObject(attr::kPhysicalSettings);
  ASSERT_NE(stored, nullptr) << "stored in the current format";
  EXPECT_EQ(AttributeAccess::Value(stored.get(), attr::kDuplexUnit), 1);
  const OLCString* name = AttributeAccess::String(stored.get(), attr::kOptionalPaperSources);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->Data(), name->Length()), longName);
  EXPECT_NE(driver->LoadSettingsObject(attr::kDriverData), nullptr);
  const uint32_t after = factory_->GetPrinterDword(driver.get(), OLWString(u"DisabledMSDs"), 0);
  EXPECT_EQ(FontSetStates::StateOf(after, 6), FontSetStates::kDisabledBit);
  for (int set = 7; set <= 9; ++set) EXPECT_EQ(FontSetStates::StateOf(after, set), 1u) << set;
}

// Only the physical settings were converted and the printer has no DEVMODE of this
// driver: the settings are built afresh, but what was converted stays.
TEST_F(GNTDriverUpgradeTest, APartialConversionIsNotReplacedByTheModelsDefaults) {
  UseModel("z410");
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  std::unique_ptr<MPersistentObject> physical = DefaultPart(*driver, attr::kPhysicalSettings);
  ASSERT_TRUE(AttributeAccess::SetValue(physical.get(), attr::kDuplexUnit, 1));
  ASSERT_TRUE(AttributeAccess::SetValue(physical.get(), attr::kCollationUnit, 1));
  StoreAsEarlierVersion(*driver, attr::kPhysicalSettings, *physical);

  EXPECT_EQ(Upgrade(*driver), TRUE) << "the rebuilt settings were stored";

  std::unique_ptr<MPersistentObject> stored = driver->LoadSettingsObject(attr::kPhysicalSettings);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(AttributeAccess::Value(stored.get(), attr::kDuplexUnit), 1);
  EXPECT_EQ(AttributeAccess::Value(stored.get(), attr::kCollationUnit), 1);
  EXPECT_NE(driver->LoadSettingsObject(attr::kDriverData), nullptr);
}

// A stored object that can be read in neither format keeps its bytes, the printer's
// DEVMODE of an earlier driver stays as the spooler has it, and the upgrade says it did
// not finish.
TEST_F(GNTDriverUpgradeTest, WhatCannotBeConvertedKeepsItsOriginal) {
  DEVMODEW earlier{};
  earlier.dmSpecVersion = 0x0401;
  earlier.dmDriverVersion = 0x0100;
  earlier.dmSize = sizeof(DEVMODEW);
  earlier.dmFields = DM_ORIENTATION;
  earlier.dmOrientation = DMORIENT_LANDSCAPE;
  AddPrinter(u"Z410 Studio", &earlier);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr, u"Z410 Studio");
  const std::vector<BYTE> damaged = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'o', 'b', 'j', 'e', 'c', 't'};
  StoreBytes(*driver, attr::kPhysicalSettings, damaged);
  HANDLE printer = OpenKept(u"Z410 Studio", PRINTER_ACCESS_USE);
  auto devModeBytes = [&] {
    std::vector<BYTE> record = TwoCall([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetPrinterW(printer, 2, buffer, size, needed);
    });
    const DEVMODEW* devMode = reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pDevMode;
    if (devMode == nullptr) return std::vector<BYTE>();
    const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
    return std::vector<BYTE>(bytes, bytes + devMode->dmSize + devMode->dmDriverExtra);
  };
  const std::vector<BYTE> devModeBefore = devModeBytes();
  ASSERT_FALSE(devModeBefore.empty());

  EXPECT_EQ(Upgrade(*driver), FALSE);

  uint32_t size = 0;
  std::vector<BYTE> kept(256);
  ASSERT_TRUE(factory_->LoadBlob(driver.get(), OLWString(u"365"), kept.data(), 256, size));
  kept.resize(size);
  EXPECT_EQ(kept, damaged);
  EXPECT_EQ(devModeBytes(), devModeBefore);
  EXPECT_NE(driver->LoadSettingsObject(attr::kDriverData), nullptr) << "the readable parts are stored";
}

TEST_F(GNTDriverUpgradeTest, ConvertingNothingOrWhatCannotBeDecodedStoresNothing) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  GStoredObjectUpgrade upgrade(*driver);
  const std::string before = PrinterData();
  EXPECT_EQ(upgrade.ConvertStoredObject(nullptr, OLWString(u"365")), 0);
  EXPECT_EQ(upgrade.UpgradeNamedObject(attr::kPhysicalSettings), 0) << "nothing stored";
  // A tree that is not a settings container cannot be written by the codec.
  EXPECT_EQ(upgrade.ConvertStoredObject(std::make_unique<GStringAttribute>("text", attr::kPhysicalSettings),
                                        OLWString(u"365")),
            0);
  EXPECT_EQ(PrinterData(), before);
}

// An object converted without a name is stored under its id; a store that fails is a
// failure, whichever name it was for.
TEST_F(GNTDriverUpgradeTest, AConversionThatCannotBeStoredAnswers0) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  GStoredObjectUpgrade upgrade(*driver);
  auto& faults = plat::Current<plat::SpoolerFaults>();
  faults.Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 1000);
  EXPECT_EQ(upgrade.ConvertStoredObject(DefaultPart(*driver, attr::kPhysicalSettings), OLWString()), 0);
  faults.Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
  EXPECT_FALSE(HasPrinterData(kPrinter, u"365"));

  EXPECT_EQ(upgrade.ConvertStoredObject(DefaultPart(*driver, attr::kPhysicalSettings), OLWString()), 1);
  EXPECT_NE(driver->LoadSettingsObject(attr::kPhysicalSettings), nullptr);
}

TEST_F(GNTDriverUpgradeTest, AnUpgradeWithoutItsRecordAnswersAnInvalidParameter) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  SetLastError(0);
  EXPECT_EQ(driver->UpgradePrinter(1, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace winnt40test
