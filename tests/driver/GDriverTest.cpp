/*
 * Tests how a driver object turns a printer's settings into the state of its model. The usual path
 * is to build a small settings tree, hand it over with Apply or LoadTrayBinMaps, and read the
 * outcome from the configuration or the paper handling devices. BindToPrinter(nullptr) returns the
 * model to its restored state between printers. Objects stored for a printer come from
 * services_.namedObjects, which holds functions that build them on demand. The remaining tests
 * cover a driver without a model, extension registration, named bundles and linked settings.
 */
#include "driver/GDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Z410DriverTest.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GTray.h"
#include "support/WorldTest.h"

namespace driver::test {
namespace {

using GDriverTest = Z410DriverTest;

TEST_F(GDriverTest, ReachesThePrinterAndItsConfigurationInTheModel) {
  ASSERT_NE(driver_->GetPrinter(), nullptr);
  EXPECT_EQ(driver_->GetPrinter()->Id(), attr::kPrinter);
  ASSERT_NE(driver_->GetConfiguredMediaPool(), nullptr);
  ASSERT_NE(driver_->GetBinPool(), nullptr);
  EXPECT_EQ(driver_->GetPageDescriptionDevice(), nullptr);  // the writers are not in the model yet
  EXPECT_EQ(driver_->GetResourceModulePath(), OLWString(u"Z410RES.DLL"));
  EXPECT_EQ(driver_->GetFarEastCodePage(), 0);
  EXPECT_EQ(driver_->IsColorDevice(), 1);
  EXPECT_EQ(driver_->UpdateFromDevice(0), GDriver::kNoDeviceSession);
}

TEST_F(GDriverTest, WithoutAModelEveryLookupAnswersNull) {
  TestDriver empty(&services_, nullptr);
  EXPECT_EQ(empty.GetPrinter(), nullptr);
  EXPECT_EQ(empty.GetConfiguration(), nullptr);
  EXPECT_EQ(empty.GetMediaPool(), nullptr);
  EXPECT_EQ(empty.GetResourceModulePath(), OLWString());
  EXPECT_EQ(empty.IsColorDevice(), 0);
  EXPECT_EQ(empty.LoadTrayBinMaps(nullptr), 0);
  // Starts at 7 so that the check after the call proves EnumSources writes 0 to the count even
  // when it answers -1.
  int32_t count = 7;
  EXPECT_EQ(empty.EnumSources(nullptr, nullptr, 0, count), -1);
  EXPECT_EQ(count, 0);
}

TEST_F(GDriverTest, PhysicalSettingsReachTheDeviceConfiguration) {
  // source is the attribute id in the physical settings, destination the id in the configuration
  // where the value must arrive. The two ids are often different.
  struct Case {
    const char* what;
    int32_t source;
    int16_t value;
    int32_t destination;
    int16_t expected;
  };
  // Most rows pass the value on. Memory is limited to the model's range, so 256 stays 256 and 2000
  // becomes 512. For the hard disk only state 1 is shown to mean installed; state 2 arrives as 0.
  const Case cases[] = {
      {"duplex unit removed", attr::kDuplexUnit, 0, attr::kDuplexUnitInstalled, 0},
      {"memory within the range", attr::kMemory, 256, attr::kInstalledMemory, 256},
      {"memory clamped into the range", attr::kMemory, 2000, attr::kInstalledMemory, 512},
      {"hard disk present", attr::kPrinterHardDisk, 1, attr::kHardDiskInstalled, 1},
      {"hard disk state 2 is no disk", attr::kPrinterHardDisk, 2, attr::kHardDiskInstalled, 0},
      {"collation unit", attr::kCollationUnit, 1, attr::kMopierInstalled, 1},
      {"manual duplex in the configuration", attr::kManualDuplex, 1, attr::kManualDuplex, 1},
      {"job retention", attr::kJobRetentionAvailable, 1, attr::kJobRetentionAvailable, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(Physical({{c.source, c.value}}));
    EXPECT_EQ(Value(c.destination), c.expected);
    // Puts the model back before the next row, so that a value set by one row, such as the removed
    // duplex unit, cannot make a later one pass or fail.
    driver_->BindToPrinter(nullptr);
  }
}

// The settings given may be the physical settings themselves or hold them.
TEST_F(GDriverTest, SettingsHoldingThePhysicalSettingsWorkAsWell) {
  // The physical settings sit one level down under another id, so the driver has to look for them
  // and cannot just take the object it is given.
  auto settings = std::make_unique<GAttributeComposite>(attr::kDocumentSettings);
  settings->Add(Physical({{attr::kDuplexUnit, 0}}));
  EXPECT_EQ(driver_->LoadTrayBinMaps(settings.get()), 1);
  EXPECT_EQ(Value(attr::kDuplexUnitInstalled), 0);
}

TEST_F(GDriverTest, PhysicalSettingsInstallThePaperHandlingDevices) {
  Apply(Physical({{attr::kOptionalTrayCount, 2}, {attr::kEnvFeeder, 1}, {attr::kTray1Installed, 1}},
                 {{attr::kOptionalPaperSources, "500-sheet tray"}, {attr::kAccessoryOutputBins, "Face-up bin"}}));
  EXPECT_EQ(Device("500-sheet tray")->IsInstalled(), 1);
  // The optional tray count of 2 picks configuration 2 of the tray that was named in the paper
  // sources.
  EXPECT_EQ(Device("500-sheet tray")->SelectedConfiguration(), 2);
  // Installed by EnvFeeder through its tray number 5, not by its name.
  EXPECT_EQ(Device("Envelope feeder")->IsInstalled(), 1);
  EXPECT_EQ(Device("Face-up bin")->IsInstalled(), 1);
  EXPECT_EQ(Device("Tray 1")->SelectedConfiguration(), 1);

  // Applied with no rebind in between. Devices the new settings do not name are taken out again,
  // so the tray and the bin fall back to 0, while the feeder is now installed by its name.
  Apply(Physical({}, {{attr::kOptionalPaperSources, "Envelope feeder"}}));
  EXPECT_EQ(Device("500-sheet tray")->IsInstalled(), 0);
  EXPECT_EQ(Device("Envelope feeder")->IsInstalled(), 1);
  EXPECT_EQ(Device("Face-up bin")->IsInstalled(), 0);
}

TEST_F(GDriverTest, OnlyTheFirstOfTwoDevicesOfOneNameIsInstalledByName) {
  // The pool takes the copy over, and this pointer is only borrowed. It is needed because looking
  // the device up by name finds the first one.
  auto* second = dynamic_cast<GPaperHandlingDevice*>(Device("500-sheet tray")->DeepCopy());
  driver_->GetBinPool()->Add(second);
  Apply(Physical({{attr::kOptionalTrayCount, 2}}, {{attr::kOptionalPaperSources, "500-sheet tray"}}));
  EXPECT_EQ(Device("500-sheet tray")->IsInstalled(), 1);
  EXPECT_EQ(Device("500-sheet tray")->SelectedConfiguration(), 2);
  // The copy keeps the state it was made with: not installed, configuration 1. The tray count of 2
  // went to the first device alone.
  EXPECT_EQ(second->IsInstalled(), 0);
  EXPECT_EQ(second->SelectedConfiguration(), 1);
}

// A rebound driver object starts the next printer from the model as restored: the
// installed options of the printer before never reach it.
TEST_F(GDriverTest, RebindingStartsTheNextPrinterFromTheRestoredModel) {
  // Changes two things away from the restored state, the duplex unit from 1 to 0 and the tray
  // configuration from 1 to 2, so both can be seen to return.
  Apply(Physical({{attr::kDuplexUnit, 0}, {attr::kOptionalTrayCount, 2}},
                 {{attr::kOptionalPaperSources, "500-sheet tray"}}));
  ASSERT_EQ(Value(attr::kDuplexUnitInstalled), 0);
  driver_->BindToPrinter(nullptr);
  // Checked before any new settings arrive, so the 1 comes from the rebind itself.
  EXPECT_EQ(Value(attr::kDuplexUnitInstalled), 1);
  Apply(Physical({}));  // this printer's settings say nothing of the duplex unit
  EXPECT_EQ(Value(attr::kDuplexUnitInstalled), 1);
  EXPECT_EQ(Device("500-sheet tray")->SelectedConfiguration(), 1);
}

TEST_F(GDriverTest, StoredMapsTakeThePlaceOfTheModelsOwn) {
  // The stored pool holds a single device, so any device of the model that is still found would
  // show that the two pools had been merged.
  services_.namedObjects[u"ZIRBinPool"] = [] {
    auto* pool = new GAttributeComposite(attr::kBinPool);
    auto* device = new GPaperHandlingDevice(OLCString("Stored tray"), GPaperHandlingDevice::kInputDevice, 0, 1, 0, 0, 0);
    auto* configuration = new GAttributeComposite(0);
    configuration->Add(new GTray(OLCString("Stored tray"), 9, attr::kTray));
    device->AddConfiguration(1, configuration);
    pool->Add(device);
    return pool;
  };
  // The mapping carries the same 9 as the tray in the stored pool. 300 is the number under which
  // the paper source is then asked for.
  services_.namedObjects[u"DODORTrayMap"] = [] {
    auto* list = new GResourceMappingList(attr::kOSTrayMap);
    (void)list->AddUniquePdlId(new GResourceMapping(0, 300, 9, 0));
    return list;
  };
  Apply(Physical({}));
  // "Tray 2" belongs to the model's own pool. Its absence shows that the stored pool replaced that
  // one completely.
  EXPECT_EQ(Device("Tray 2"), nullptr);
  ASSERT_NE(Device("Stored tray"), nullptr);
  EXPECT_EQ(driver_->HasPaperSource(300), 1);
  // 258 is a source of the model's own map, so a 0 here means that map is no longer consulted.
  EXPECT_EQ(driver_->HasPaperSource(258), 0);
}

TEST_F(GDriverTest, RebindingDropsThePaperSourceMapStoredForThePrinterBefore) {
  // Only the tray map is stored this time; the bin pool remains the model's.
  services_.namedObjects[u"DODORTrayMap"] = [] {
    auto* list = new GResourceMappingList(attr::kOSTrayMap);
    (void)list->AddUniquePdlId(new GResourceMapping(0, 300, 4, 0));  // tray 2 under another number
    return list;
  };
  Apply(Physical({}));
  ASSERT_EQ(driver_->HasPaperSource(300), 1);
  ASSERT_EQ(driver_->HasPaperSource(258), 0);
  // No Apply follows, so the rebind alone must swap the answers back: 300 goes from 1 to 0 and 258
  // from 0 to 1.
  driver_->BindToPrinter(nullptr);
  EXPECT_EQ(driver_->HasPaperSource(300), 0);
  EXPECT_EQ(driver_->HasPaperSource(258), 1);
}

TEST_F(GDriverTest, AStoredTrayMapOfAnotherClassIsIgnored) {
  // The object has the right id but is no mapping list, so the id alone must not be enough to
  // accept it. The model's map then still answers for 258.
  services_.namedObjects[u"DODORTrayMap"] = [] { return new GValueAttribute(1, attr::kOSTrayMap); };
  Apply(Physical({}));
  EXPECT_EQ(driver_->HasPaperSource(258), 1);
}

TEST_F(GDriverTest, RegistersExtensionsOnlyWhereTheConfigurationAllowsThem) {
  EXPECT_EQ(driver_->RegisterExtension(OLCString(""), 0), 1);  // the query form
  EXPECT_EQ(driver_->RegisterExtension(OLCString("KZEXT.DLL"), 0), 0);
  EXPECT_EQ(driver_->RegisterExtension(OLCString("KZEXT.DLL"), 1), 0);
  // The second argument picks the action, 0 to register and 1 to remove. The query before them
  // left no entry.
  EXPECT_EQ(extensionCalls_, (std::vector<std::string>{"register KZEXT.DLL", "remove KZEXT.DLL"}));

  (void)AttributeAccess::SetValue(driver_->GetConfiguration(), attr::kExtensionsAllowed, 0);
  // The attribute is present but 0 here, and a named registration gets its own error code.
  EXPECT_EQ(driver_->RegisterExtension(OLCString("KZEXT.DLL"), 0), GDriver::kExtensionsNotAllowed);
  // RemoveById hands the attribute back to the caller, who must delete it. From here on the
  // attribute is absent, no longer just 0.
  delete driver_->GetConfiguration()->RemoveById(attr::kExtensionsAllowed);
  EXPECT_EQ(driver_->RegisterExtension(OLCString(""), 0), 0);
  // Still the two calls from before: what the configuration does not allow never reaches the
  // extension code.
  EXPECT_EQ(extensionCalls_.size(), 2u);
}

TEST_F(GDriverTest, FindsANamedBundleWhateverTheCase) {
  auto* bundles = new GAttributeComposite(attr::kBundleList);
  auto* bundle = new GAttributeComposite(0);
  bundle->Add(new GStringAttribute("Office", attr::kBundleName));
  // The bundle's settings have the same id and class as the target below. Copies is 3 here and 1
  // there, so a change in the target proves the copy.
  auto* settings = new GState(attr::kDocumentSettings);
  settings->Add(new GValueAttribute(3, attr::kCopies));
  bundle->Add(settings);
  bundles->Add(bundle);
  // This list in place of the model's base printers.
  delete driver_->GetConfiguration()->RemoveById(attr::kBundleList);
  driver_->GetConfiguration()->Add(bundles);

  GState target(attr::kDocumentSettings);
  target.Add(new GValueAttribute(1, attr::kCopies));
  EXPECT_EQ(driver_->FindNamedEntry(OLWString(u"OFFICE"), &target), 1);
  EXPECT_EQ(AttributeAccess::Value(&target, attr::kCopies), 3);
  // The name begins like the stored one, so a match on the beginning alone would wrongly answer 1.
  EXPECT_EQ(driver_->FindNamedEntry(OLWString(u"Office 2"), &target), 0);
}

TEST_F(GDriverTest, CopiesTheNUpChoicesIntoTheNUpSettings) {
  GAttributeComposite from(0);
  // The values lie under the printing settings here and under the N-up settings in the
  // destination, so they have to be paired by attribute id and not by their parent.
  auto* printing = new GAttributeComposite(attr::kPrintingSettings);
  printing->Add(new GValueAttribute(4, attr::kNUpChoice));
  printing->Add(new GValueAttribute(1, attr::kNUpBordersChoice));
  from.Add(printing);
  GAttributeComposite to(0);
  auto* nUp = new GAttributeComposite(attr::kNUpSettings);
  nUp->Add(new GValueAttribute(1, attr::kNUpChoice));
  nUp->Add(new GValueAttribute(0, attr::kNUpBordersChoice));
  nUp->Add(new GValueAttribute(2, attr::kNUpPageOrderChoice));
  to.Add(nUp);
  // The result is the destination itself, changed in place: the choice goes from 1 to 4 and the
  // borders from 0 to 1.
  EXPECT_EQ(GDriver::CopyLinkedSettings(&from, &to), &to);
  EXPECT_EQ(AttributeAccess::Value(&to, attr::kNUpChoice), 4);
  EXPECT_EQ(AttributeAccess::Value(&to, attr::kNUpBordersChoice), 1);
  EXPECT_EQ(AttributeAccess::Value(&to, attr::kNUpPageOrderChoice), 2);  // no source: kept
}

}  // namespace
}  // namespace driver::test
