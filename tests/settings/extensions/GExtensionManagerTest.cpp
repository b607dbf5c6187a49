/*
 * Registers and removes scripted extensions and checks the results in the default settings, in the
 * stored printer data and in the log of calls the module received. Stored reads the pool and maps
 * back as saved objects, and GExtensionSet reads the extension list back from the settings. State
 * captures settings and printer data together, so a refused or failed call can be shown to have
 * changed neither. Register and Remove take just a module name; identifier, trays and bins come
 * from the script, which has to be arranged before each call.
 */
#include "model/attributes/AttributeAccess.h"
#include "settings/extensions/GExtensionManager.h"

#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentAssociation.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "model/values/GSelectionString.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/SpoolerFaults.h"
#include "platform/text/TextConversion.h"
#include "platform/system/World.h"
#include "settings/extensions/ExtensionStatus.h"

namespace exttest {
namespace {

using fixture::ExtensionScript;

// The items of the selected configuration of the pool's device of that name.
std::vector<MPersistentObject*> ItemsOf(MPersistentObject* pool, const char* name) {
  // The pointers still belong to the pool, so the caller keeps the pool alive while using them.
  // The result is empty when no device has the name, which is how removal is checked.
  std::vector<MPersistentObject*> items;
  std::unique_ptr<MCountedPtrIterator> devices(pool->NewIterator());
  while (devices->Advance()) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
    if (device == nullptr || !(device->Name() == name)) continue;
    std::unique_ptr<MCountedPtrIterator> entries(device->NewIterator());
    while (entries->Advance()) items.push_back(entries->Current());
  }
  return items;
}

// The list has to exist in the settings, as the result of the lookup is used directly. An
// untouched list counts one because of its placeholder.
int32_t EntriesOf(MPersistentObject* settings, int32_t listId) { return settings->FindById(listId)->Count(); }

class GExtensionManagerTest : public ExtensionTest {
 protected:
  // One group of trays (codes -28, 20) and one of bins (codes 29, 30).
  ExtensionScript& TrayAndBinExtension(const char* identifier = "ext-one") {
    ExtensionScript& script = Extension(identifier, kKZExtHasTrays | kKZExtHasBins);
    script.trayGroupCount = 1;
    // The first entry of a group is its heading: the name of the device and, in the place of the
    // code, the number of entries that follow.
    script.trays[0] = {"Big feeder", 2, 0};
    // A tray's number is its code plus 28, so -28 is tray 0 and 20 would be tray 48. The third
    // value is the source the PDL tray map stores for it.
    script.trays[1] = {"Feeder A", -28, 7};
    script.trays[2] = {"Feeder B", 20, 8};
    script.binGroupCount = 1;
    script.bins[0] = {"Mailbox", 2, 0, nullptr};
    // Code 29 leads to two numbers: bin 70 in the pool and key 59 in the PJL bin map.
    script.bins[1] = {"Mailbox 1", 29, 0, "MBX1"};
    script.bins[2] = {"Mailbox 2", 30, 0, "MBX2"};
    return script;
  }
  uint16_t Register(const char* name = "KZEXTEND.DLL") { return driver_->Manager().Register(OLCString(name)); }
  uint16_t Remove(const char* name = "KZEXTEND.DLL") { return driver_->Manager().Remove(OLCString(name)); }
  // What a failed call must leave: the default settings and every byte of the printer data.
  std::string State() {
    // Reads the registry values directly, not through the object library, so any changed byte or
    // added value makes two states differ.
    std::string state = Dump(Defaults());
    const std::u16string key =
        std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter + u"\\PrinterDriverData";
    auto& registry = plat::Current<plat::Registry>();
    for (const plat::RegistryValue& value : registry.Values(HKEY_LOCAL_MACHINE, key)) {
      state += plat::ToUtf8(value.name) + "=" + std::string(value.data.begin(), value.data.end()) + ";";
    }
    return state;
  }
};

TEST_F(GExtensionManagerTest, RegistrationMergesTraysAndBinsByTheirCodesAndStoresThePoolAndMaps) {
  ExtensionScript& script = TrayAndBinExtension();
  ASSERT_EQ(Register(), kExtensionOk);
  // The module is told of the registration last, after its trays and bins have been fetched.
  // Refused registrations must not log this call.
  EXPECT_STREQ(script.log.text, "query(0);describe(12);getTrays;getBins;registered;");

  std::unique_ptr<MPersistentObject> pool = Stored(u"ZIRBinPool");
  ASSERT_NE(pool, nullptr);
  const std::vector<MPersistentObject*> trays = ItemsOf(pool.get(), "Big feeder");
  // An entry out of range is left out quietly: the registration succeeds and the group keeps its
  // other tray.
  ASSERT_EQ(trays.size(), 1u) << "code 20 gives tray 48, past the last tray";
  EXPECT_EQ(static_cast<GTray*>(trays[0])->TrayNumber(), 0);
  EXPECT_EQ(static_cast<GTray*>(trays[0])->Name(), "Feeder A");
  const std::vector<MPersistentObject*> bins = ItemsOf(pool.get(), "Mailbox");
  ASSERT_EQ(bins.size(), 1u) << "code 30 gives bin 71, past the last bin";
  EXPECT_EQ(static_cast<GBin*>(bins[0])->BinNumber(), 70);
  EXPECT_EQ(ItemsOf(pool.get(), "Tray 2").size(), 1u) << "the printer's own tray stays";

  std::unique_ptr<MPersistentObject> osMap = Stored(u"DODORTrayMap");
  ASSERT_NE(osMap, nullptr);
  // The mapping is found by the tray number, 0, that code -28 produced.
  GResourceMapping* mapping = static_cast<GResourceMappingList*>(osMap.get())->FindByPdlId(0);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->OsId(), 256);
  EXPECT_EQ(mapping->ResourceId(), 10522);
  EXPECT_NE(static_cast<GResourceMappingList*>(osMap.get())->FindByPdlId(4), nullptr);

  std::unique_ptr<MPersistentObject> pdlMap = Stored(u"DEKPDLTrayMap");
  GValueAttribute tray0(0, 0);
  auto* source = dynamic_cast<GValueAttribute*>(static_cast<MAssociationList*>(pdlMap.get())->ValueOf(&tray0));
  ASSERT_NE(source, nullptr);
  // The source given in the script with "Feeder A", not the tray number.
  EXPECT_EQ(source->Value(), 7);

  std::unique_ptr<MPersistentObject> pjlMap = Stored(u"DEKPJLBinMap");
  GValueAttribute key59(59, 0);
  auto* pjlName = dynamic_cast<GSelectionString*>(static_cast<MAssociationList*>(pjlMap.get())->ValueOf(&key59));
  ASSERT_NE(pjlName, nullptr);
  EXPECT_EQ(pjlName->Text(), "MBX1");
  EXPECT_EQ(pjlName->Value(), 59);
  GValueAttribute key60(60, 0);
  // The bin that was left out of the pool must not get a PJL name either.
  EXPECT_EQ(static_cast<MAssociationList*>(pjlMap.get())->ValueOf(&key60), nullptr);

  EXPECT_EQ(*AttributeAccess::String(Defaults(), attr::kOptionalPaperSources), "Big feeder");
  EXPECT_EQ(*AttributeAccess::String(Defaults(), attr::kAccessoryOutputBins), "Mailbox");
  EXPECT_EQ(EntriesOf(Defaults(), attr::kExtensionList), 1) << "the placeholder gave way";
  EXPECT_EQ(*AttributeAccess::String(Defaults()->FindById(attr::kExtensionList), attr::kExtensionDescriptorText2),
            "ext-one");
  EXPECT_EQ(driver_->Manager().Count(), 1);
}

TEST_F(GExtensionManagerTest, AnAccessoryNameAlreadyChosenIsLeftAlone) {
  TrayAndBinExtension();
  // Set before registering, so the group name "Big feeder" finds the place taken and must not
  // overwrite it.
  dynamic_cast<GStringAttribute*>(Defaults()->FindById(attr::kOptionalPaperSources))->SetValue("500-sheet tray");
  ASSERT_EQ(Register(), kExtensionOk);
  EXPECT_EQ(*AttributeAccess::String(Defaults(), attr::kOptionalPaperSources), "500-sheet tray");
}

TEST_F(GExtensionManagerTest, RefusedRegistrationsLeaveThePrinterExactlyAsBefore) {
  struct Case {
    const char* what;
    void (*arrange)(ExtensionScript&);
    uint16_t status;
  };
  // Each change breaks one rule of an otherwise valid script, and a status returned by the module
  // itself, such as 6 or 12, is passed on unchanged. The last two cases collide by number: code 4
  // - 28 is -24, which gives the printer's tray 4, and code 1 - 30 is -29, which gives key 1,
  // already in the PJL bin map.
  const Case cases[] = {
      {"job-time module without its name", [](ExtensionScript& s) { s.flags |= kKZExtHasJobModule; s.texts[4][0] = 0; },
       kExtensionDescriptorIncomplete},
      {"settings of 51 characters",
       [](ExtensionScript& s) {
         s.hasDefaultSettings = true;
         s.settingsText = "123456789012345678901234567890123456789012345678901";
         s.settingsLength = 51;
       },
       kExtensionSettingsTooLong},
      {"settings length without text", [](ExtensionScript& s) { s.hasDefaultSettings = true; s.settingsLength = 4; },
       kExtensionDataRefused},
      {"describe fails", [](ExtensionScript& s) { s.describeResult = 6; }, 6},
      {"trays fail", [](ExtensionScript& s) { s.traysResult = 12; }, 12},
      {"null tray list", [](ExtensionScript& s) { s.traysNull = true; }, kExtensionDataRefused},
      {"negative group count", [](ExtensionScript& s) { s.trayGroupCount = -1; }, kExtensionDataRefused},
      {"negative entry count", [](ExtensionScript& s) { s.trays[0].code = -2; }, kExtensionDataRefused},
      {"tray without a name", [](ExtensionScript& s) { s.trays[1].name = nullptr; }, kExtensionDataRefused},
      {"bin without a PJL name", [](ExtensionScript& s) { s.bins[1].pjlName = nullptr; }, kExtensionDataRefused},
      {"group named as the printer's own tray", [](ExtensionScript& s) { s.trays[0].name = "Tray 2"; },
       kExtensionDataRefused},
      {"tray number the printer has", [](ExtensionScript& s) { s.trays[1].code = 4 - 28; }, kExtensionDataRefused},
      {"bin key the printer has", [](ExtensionScript& s) { s.bins[1].code = 1 - 30; }, kExtensionDataRefused},
  };
  // Taken once for all cases: as no case may change anything, the same state must hold after each
  // of them.
  const std::string before = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts again from a valid script, so the change made by the previous case does not carry
    // over.
    ExtensionScript& script = TrayAndBinExtension();
    c.arrange(script);
    EXPECT_EQ(Register(), c.status);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(driver_->Manager().Count(), 0);
    EXPECT_EQ(std::string(script.log.text).find("registered"), std::string::npos);
  }
}

TEST_F(GExtensionManagerTest, MissingMapsRefuseTheRegistrationWithTheirStatus) {
  // A driver without source mappings has no OS tray map; the PJL map goes with the PJL device.
  ExtensionScript& script = TrayAndBinExtension();
  driver_->SetSourceMappings(nullptr);
  const std::string before = State();
  EXPECT_EQ(Register(), kExtensionTrayMapsMissing);
  EXPECT_EQ(State(), before);
  // With bins alone the missing tray map no longer matters, and the registration gets as far as
  // the bin map.
  script.flags = kKZExtHasBins;
  auto* pjl = dynamic_cast<GPeripheral*>(driver_->GetPrinter()->FindById(attr::kPJLDevice));
  // RemoveById hands the map back to the caller, who has to delete it.
  delete pjl->GetAttributes()->RemoveById(attr::kPJLBinMap);
  EXPECT_EQ(Register(), kExtensionBinMapMissing);
  // The earlier state still serves, because it covers settings and printer data but not the
  // driver's model, where the map was removed.
  EXPECT_EQ(State(), before);
}

TEST_F(GExtensionManagerTest, AStoreThatFailsAnywhereLeavesTheStoredPoolAndMapsAsBefore) {
  TrayAndBinExtension();
  // A first extension is stored so that the failing one has existing objects to put back, not just
  // new ones to drop.
  ASSERT_EQ(Register(), kExtensionOk);
  const std::string before = State();
  auto& faults = plat::Current<plat::SpoolerFaults>();
  // Each printer-data write of the second registration fails in turn, until one runs clean.
  for (uint32_t skip = 0;; ++skip) {
    SCOPED_TRACE(skip);
    ExtensionScript& second = TrayAndBinExtension("ext-two");
    // New names and codes avoid a clash with the first extension: -27 gives tray 1, and 28 gives
    // bin 69 with key 58. Otherwise the registration would be refused before it wrote anything.
    second.trays[0].name = "Small feeder";
    second.trays[1].code = -27;
    second.bins[0].name = "Stacker";
    second.bins[1].code = 28;
    // Lets `skip` writes through and fails the next one. The writes that restore the old objects
    // come after it and have to succeed.
    faults.Fail(plat::SpoolerCall::SetPrinterData, ERROR_DISK_FULL, 1, skip);
    const uint16_t status = Register();
    // Cleared at once, so the fault cannot reach into the next round when the registration made
    // fewer writes than were skipped.
    faults.Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
    if (status == kExtensionOk) {
      // A clean run at a given `skip` means the registration needed no more writes than that, so
      // this asks for at least five.
      EXPECT_GT(skip, 4u) << "four objects were stored";
      break;
    }
    ASSERT_EQ(status, kExtensionNoValue);
    ASSERT_EQ(State(), before);
    // Bounds the loop in case no registration ever runs clean.
    ASSERT_LT(skip, 200u);
  }
}

TEST_F(GExtensionManagerTest, AtMostFourExtensionsRegisterEachUnderItsOwnIdentifier) {
  for (const char* identifier : {"a", "b", "c", "d"}) {
    Extension(identifier);
    ASSERT_EQ(Register(), kExtensionOk) << identifier;
  }
  Extension("e");
  EXPECT_EQ(Register(), kExtensionListFull);
  Extension("b");
  // "b" is registered already, yet the answer is that the list is full: the room in the list is
  // checked before the identifier.
  EXPECT_EQ(Register(), kExtensionListFull);
  ASSERT_EQ(Remove(), kExtensionOk);  // "b" goes
  Extension("c");
  // With a place free again, the duplicate identifier is what stops the registration.
  EXPECT_EQ(Register(), kExtensionAlreadyRegistered);
  EXPECT_EQ(EntriesOf(Defaults(), attr::kExtensionList), 3);
}

TEST_F(GExtensionManagerTest, RemovalRenumbersTheLaterExtensionsAndTheirSettings) {
  for (const char* identifier : {"a", "b", "c"}) {
    ExtensionScript& script = Extension(identifier);
    script.hasDefaultSettings = true;
    // Each extension's settings are its own identifier, one character long, so settings that end
    // up with the wrong extension are noticed.
    script.settingsText = identifier;
    script.settingsLength = 1;
    ASSERT_EQ(Register(), kExtensionOk);
  }
  Extension("b");
  ASSERT_EQ(Remove(), kExtensionOk);
  GExtensionSet set;
  // Rebuilt from the default settings, so the check covers what was written there and not what the
  // manager holds in memory. "c" was at index 2 and must now be at 1, with its settings moved
  // along.
  set.RebuildFrom(Defaults());
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Descriptor(1)->Identifier(), "c");
  EXPECT_EQ(set.Settings(1), "c");
  Extension("b");
  EXPECT_EQ(Remove(), kExtensionNotFound);
}

TEST_F(GExtensionManagerTest, RemovalTakesTheTraysAndBinsOutAgain) {
  const std::string before = State();
  TrayAndBinExtension();
  ASSERT_EQ(Register(), kExtensionOk);
  // Resets the script, so the log below shows the removal alone. The trays and bins have to be
  // described again because removal asks the module which ones to take out.
  ExtensionScript& script = TrayAndBinExtension();
  ASSERT_EQ(Remove(), kExtensionOk);
  EXPECT_STREQ(script.log.text, "query(0);describe(12);getTrays;getBins;removed;");
  std::unique_ptr<MPersistentObject> pool = Stored(u"ZIRBinPool");
  EXPECT_TRUE(ItemsOf(pool.get(), "Big feeder").empty());
  EXPECT_TRUE(ItemsOf(pool.get(), "Mailbox").empty());
  EXPECT_EQ(ItemsOf(pool.get(), "Tray 2").size(), 1u);
  EXPECT_EQ(static_cast<GResourceMappingList*>(Stored(u"DODORTrayMap").get())->FindByPdlId(0), nullptr);
  EXPECT_EQ(*AttributeAccess::String(Defaults(), attr::kOptionalPaperSources), "");
  // The placeholder does not return, so the list is now shorter than the single entry it started
  // with.
  EXPECT_EQ(EntriesOf(Defaults(), attr::kExtensionList), 0);
  EXPECT_NE(State(), before) << "the pool and maps are stored now";
}

TEST_F(GExtensionManagerTest, ModulesThatCannotServeAreRefusedWithoutLoadingAnythingElse) {
  const struct {
    const char* name;
    uint16_t status;
  } cases[] = {
      {"KZEXTNOQ.DLL", kExtensionNoValue},   // no KZExt_QueryInterface
      {"KZEXTNAK.DLL", kExtensionNotSupported},
      {"NOSUCH.DLL", kExtensionNoValue},
      {"..\\KZEXTEND.DLL", kExtensionNoValue},
      {"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KZEXTEND.DLL", kExtensionNoValue},
      {"sub/KZEXTEND.DLL", kExtensionNoValue},
  };
  ExtensionScript& script = Extension();
  const std::string before = State();
  for (const auto& c : cases) {
    EXPECT_EQ(Register(c.name), c.status) << c.name;
    // Removal loads the module before it looks for the extension, so it fails with the same status
    // as registration.
    EXPECT_EQ(Remove(c.name), c.status) << c.name;
  }
  EXPECT_EQ(State(), before);
  // Three of the names end in KZEXTEND.DLL but carry a path. They are refused for the path, though
  // the module itself is present and would have answered.
  EXPECT_STREQ(script.log.text, "") << "a refused name never reaches the module";
}

TEST_F(GExtensionManagerTest, ADescriptorWithoutTerminatorsIsCutToItsFields) {
  // Called for its effect: it loads the module and zeroes its script. The descriptor under test
  // comes from the module.
  ScriptOf<ExtensionScript>(u"KZEXTBAD.DLL");
  ASSERT_EQ(Register("KZEXTBAD.DLL"), kExtensionOk);
  GExtensionSet set;
  set.RebuildFrom(Defaults());
  ASSERT_EQ(set.Count(), 1);
  // One less than each field's size, the same limits as for a record read directly from bytes.
  const size_t lengths[] = {39, 39, 31, 29, 29, 39, 59};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(set.Descriptor(0)->Text(i).Length(), lengths[i]) << i;
}

TEST_F(GExtensionManagerTest, RegistrationNeedsTheDriverToAllowExtensions) {
  Extension();
  EXPECT_EQ(driver_->RegisterExtension(OLCString(""), 0), 1) << "an empty name asks whether extensions are allowed";
  EXPECT_EQ(driver_->RegisterExtension(OLCString("KZEXTEND.DLL"), 0), kExtensionOk);
  // The second argument makes this a removal. Registering the same identifier once more would have
  // returned kExtensionAlreadyRegistered.
  EXPECT_EQ(driver_->RegisterExtension(OLCString("KZEXTEND.DLL"), 1), kExtensionOk);
  // Without a driver there is nothing to register with, and the call has to report that instead of
  // using the null pointer.
  GExtensionManager detached(nullptr);
  EXPECT_EQ(detached.Register(OLCString("KZEXTEND.DLL")), kExtensionNoValue);
}

}  // namespace
}  // namespace exttest
