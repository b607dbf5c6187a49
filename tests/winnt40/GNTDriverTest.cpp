/*
 * Exercises how a driver object takes, merges, stores and renews a printer's settings. SetDevMode
 * creates the handler and its settings tree, CreateDocumentSettings gives the caller a tree to
 * edit, and ApplySettings packs that tree back and stores it on request. Change flags and the kept
 * default settings show what each step put out of date. The physical settings, driver data and
 * extension root live as separate objects in the printer's data, so many tests check both the
 * DEVMODE's tree and that data. ApplySettings needs an earlier SetDevMode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "UIDriverFixture.h"
#include "driver/GApplicationFlags.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerFaults.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

constexpr const char16_t* kHall = u"Z410 Hall";

plat::Registry& Registry() { return plat::Current<plat::Registry>(); }

// The caller gets its own copy of the bytes, so later changes to the driver's settings do not
// alter it.
std::vector<BYTE> DevModeOf(const GNTDriver& driver) {
  std::vector<BYTE> bytes(GDevModeLayout::kTotalSize);
  EXPECT_EQ(driver.GetDevModeHandler()->CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data())), 1);
  return bytes;
}

// The result points into the vector, which has to outlive it and must not be resized meanwhile.
const DEVMODEW* AsDevMode(const std::vector<BYTE>& bytes) { return reinterpret_cast<const DEVMODEW*>(bytes.data()); }

// Copies sits one level down, in the printing settings, so the tree is tested for null before
// FindById is called on it.
std::optional<int16_t> CopiesIn(MPersistentObject* settings) {
  return AttributeAccess::Value(settings == nullptr ? nullptr : settings->FindById(attr::kPrintingSettings),
                                attr::kCopies);
}

class GNTDriverTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // A skip in the base SetUp only returns from the base, so it has to be checked again here
    // before a printer is opened; driver_ then stays null.
    if (IsSkipped()) return;
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  }
  void TearDown() override {
    // The driver goes first, in the reverse order of SetUp, because it was built on the printer
    // handle and services of the base fixture.
    driver_.reset();
    UIDriverTest::TearDown();
  }

  // The printer's settings as the handler holds them, with Copies changed, packed into its
  // DEVMODE without being stored.
  std::vector<BYTE> DevModeWithCopies(int16_t copies) {
    // A handler must exist first, since ApplySettings answers 0 without a DEVMODE to pack into.
    // The 0 passed to it below leaves the printer's stored settings alone, so a later
    // SetDevMode(nullptr) brings back one copy.
    EXPECT_EQ(driver_->SetDevMode(nullptr), 1);
    std::unique_ptr<MPersistentObject> settings(driver_->CreateDocumentSettings());
    EXPECT_TRUE(AttributeAccess::SetValue(settings->FindById(attr::kPrintingSettings), attr::kCopies, copies));
    EXPECT_EQ(driver_->ApplySettings(settings.get(), 0), 1);
    return DevModeOf(*driver_);
  }

  // Starts each test without a DEVMODE handler; a test that packs or copies a DEVMODE has to call
  // SetDevMode before that.
  std::unique_ptr<GNTUIDriver> driver_;
};

// Passing null asks for the printer's default. The first such call has to create the handler,
// raise all change flags and write the settings objects to the printer's data, each under its id
// as the value name.
TEST_F(GNTDriverTest, TheFirstDevModeOfAPrinterStoresItsSettingsObjects) {
  EXPECT_EQ(driver_->GetDevModeHandler(), nullptr);
  EXPECT_EQ(driver_->SetDevMode(nullptr), 1);
  ASSERT_NE(driver_->GetDevModeHandler(), nullptr);
  EXPECT_EQ(driver_->IsPrinterDefault(), 1);
  EXPECT_EQ(driver_->GetChangeFlags(), GNTDriver::kAllChanged);
  for (const char16_t* name : {u"365", u"366", u"368"}) EXPECT_TRUE(HasPrinterData(kPrinter, name)) << &name;

  // The DEVMODE carries the settings without the parts kept as named objects.
  MPersistentObject* settings = driver_->GetDevModeSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Id(), attr::kDocumentSettings);
  for (int32_t id : {attr::kPhysicalSettings, attr::kDriverData, attr::kExtensionRoot}) {
    EXPECT_EQ(settings->FindById(id), nullptr) << id;
  }
  EXPECT_EQ(AttributeAccess::Value(settings->FindById(attr::kPrintingSettings), attr::kPaperSize),
            driver_->GetDefaultMediaForLocale());
  // The extension root was absent from the DEVMODE's tree above, so finding it here shows that it
  // was stored on its own.
  ASSERT_NE(driver_->LoadSettingsObject(attr::kExtensionRoot), nullptr);
}

TEST_F(GNTDriverTest, ThePrintersDefaultAskedForTwiceIsRenewedButOnlyThePaperArraysGoOutOfDate) {
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  // The first call raised every flag; clearing them leaves only what the second call raises to be
  // seen.
  driver_->ClearChangeFlags(GNTDriver::kAllChanged);
  EXPECT_EQ(driver_->SetDevMode(nullptr), 1);
  EXPECT_EQ(driver_->GetChangeFlags(), GNTDriver::kPapersChanged);
  EXPECT_EQ(driver_->IsPrinterDefault(), 1);
  EXPECT_NE(driver_->GetDevModeSettings(), nullptr);
}

TEST_F(GNTDriverTest, TheSameDevModeTwiceChangesNothingTheSecondTime) {
  const std::vector<BYTE> devMode = DevModeWithCopies(3);
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);  // the printer's default again: one copy
  ASSERT_EQ(CopiesIn(driver_->GetDevModeSettings()), 1);
  EXPECT_EQ(driver_->SetDevMode(AsDevMode(devMode)), 1);
  EXPECT_EQ(driver_->IsPrinterDefault(), 0);
  EXPECT_EQ(CopiesIn(driver_->GetDevModeSettings()), 3);
  // The second round gives the driver its own packed settings back, as a copy outside the
  // handler's memory. Nothing differs, so the same handler object must remain and no flag may be
  // raised.
  const std::vector<BYTE> taken = DevModeOf(*driver_);
  GNTDevModeHandler* handler = driver_->GetDevModeHandler();
  driver_->ClearChangeFlags(GNTDriver::kAllChanged);
  EXPECT_EQ(driver_->SetDevMode(AsDevMode(taken)), 1);
  EXPECT_EQ(driver_->GetDevModeHandler(), handler);
  EXPECT_EQ(driver_->GetChangeFlags(), 0u);
}

// Settings that cannot be packed into the DEVMODE make the caller's DEVMODE fail to merge:
// the failure is answered, not passed off as success.
TEST_F(GNTDriverTest, ADevModeThatCannotBeMergedIsAnsweredAsAFailure) {
  // The buffer keeps its full length, but a dmDriverExtra of 0 declares that no private part
  // follows. Only the public fields are then left to merge with the driver's own settings.
  std::vector<BYTE> publicOnly = DevModeWithCopies(2);
  auto* devMode = reinterpret_cast<DEVMODEW*>(publicOnly.data());
  devMode->dmDriverExtra = 0;
  std::unique_ptr<GNTUIDriver> crowded = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  MPersistentObject* defaults = crowded->GetConfiguration()->FindById(attr::kDefaultSettings);
  // Each text has 32 to 34 characters, so the 400 of them add more than 13,000 characters to the
  // default settings. They are added to this driver's configuration only.
  for (int i = 0; i < 400; ++i) {
    defaults->Add(new GStringAttribute(("setting text that will not fit " + std::to_string(i)).c_str(), 0));
  }
  EXPECT_EQ(crowded->SetDevMode(devMode), 0);
  EXPECT_EQ(crowded->IsPrinterDefault(), 1) << "the printer's default stands instead";
  // The same DEVMODE merges into the ordinary driver, so the failure above comes from the crowded
  // settings and not from the input.
  EXPECT_EQ(driver_->SetDevMode(devMode), 1);
}

// A printer that already has a DEVMODE is loaded from it, unlike one without, whose settings are
// built from the model and stored.
TEST_F(GNTDriverTest, APrintersOwnDevModeIsTakenWithItsPhysicalSettingsAndNothingIsStoredAgain) {
  std::vector<BYTE> devMode = DevModeWithCopies(4);
  AddPrinter(kHall, reinterpret_cast<DEVMODEW*>(devMode.data()));
  std::unique_ptr<GNTUIDriver> hall = MakeDriver(OpenKept(kHall, PRINTER_ALL_ACCESS));
  // Stored before the first SetDevMode, so that the call finds it. Its duplex unit of 0 must then
  // show up in the configuration as kDuplexUnitInstalled and later in the default settings.
  auto physical = std::make_unique<GAttributeComposite>(attr::kPhysicalSettings);
  physical->Add(new GValueAttribute(0, attr::kDuplexUnit));
  ASSERT_TRUE(hall->SaveSettingsObject(*physical));

  EXPECT_EQ(hall->SetDevMode(nullptr), 1);
  EXPECT_TRUE(hall->GetDevModeHandler()->IsLoaded());
  EXPECT_EQ(CopiesIn(hall->GetDevModeSettings()), 4);
  EXPECT_EQ(AttributeAccess::Value(hall->GetConfiguration(), attr::kDuplexUnitInstalled), 0);
  // Loading must not write the parts that are missing; value 366 would appear if the settings had
  // been built afresh and stored.
  EXPECT_FALSE(HasPrinterData(kHall, u"366"));
  // The driver data and extension root are missing: the model's own stand in for them
  // alone, and the DEVMODE's settings stay the printer's.
  MPersistentObject* partly = hall->GetDefaultSettings();
  EXPECT_EQ(CopiesIn(partly), 4);
  EXPECT_NE(partly->FindById(attr::kDriverData), nullptr);
  EXPECT_EQ(AttributeAccess::Value(partly->FindById(attr::kPhysicalSettings), attr::kDuplexUnit), 0);

  // Empty composites are enough here: the part only has to be present in the printer's data.
  ASSERT_TRUE(hall->SaveSettingsObject(GAttributeComposite(attr::kDriverData)));
  ASSERT_TRUE(hall->SaveSettingsObject(GAttributeComposite(attr::kExtensionRoot)));
  // A new driver object is needed because hall keeps the default settings it has already built.
  std::unique_ptr<GNTUIDriver> again = MakeDriver(OpenKept(kHall, PRINTER_ALL_ACCESS));
  ASSERT_EQ(again->SetDevMode(nullptr), 1);
  MPersistentObject* defaults = again->GetDefaultSettings();
  EXPECT_EQ(CopiesIn(defaults), 4);
  for (int32_t id : {attr::kPhysicalSettings, attr::kDriverData, attr::kExtensionRoot}) {
    EXPECT_NE(defaults->FindById(id), nullptr) << id;
  }
}

TEST_F(GNTDriverTest, AppliedSettingsComeBackWholeWithTheirCustomSizesEmptied) {
  std::unique_ptr<MPersistentObject> early(driver_->CreateDocumentSettings());
  EXPECT_EQ(driver_->ApplySettings(early.get(), 1), 0);  // no DEVMODE to pack into yet
  EXPECT_FALSE(HasPrinterData(kPrinter, u"365"));
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  std::unique_ptr<MPersistentObject> settings(driver_->CreateDocumentSettings());
  settings->Add(new GState(attr::kUIState));
  // With an entry put in, the count of 0 checked later proves that ApplySettings emptied the list.
  settings->FindById(attr::kCustomMediaSizes)->Add(new GValueAttribute(1, attr::kCopies));
  // RemoveById hands the part over to the caller, who must delete it. Its absence makes
  // ApplySettings supply the driver data itself.
  delete settings->RemoveById(attr::kDriverData);

  EXPECT_EQ(driver_->ApplySettings(settings.get(), 1), 1);
  // The caller's tree must hold all four parts after the call, even the removed driver data, while
  // the handler's tree holds none of them.
  for (int32_t id : {attr::kUIState, attr::kExtensionRoot, attr::kDriverData, attr::kPhysicalSettings}) {
    EXPECT_NE(settings->FindById(id), nullptr) << id;
    EXPECT_EQ(driver_->GetDevModeSettings()->FindById(id), nullptr) << id;
  }
  EXPECT_EQ(settings->FindById(attr::kCustomMediaSizes)->Count(), 0);
  // A missing part is stored as an empty one.
  std::unique_ptr<MPersistentObject> driverData = driver_->LoadSettingsObject(attr::kDriverData);
  ASSERT_NE(driverData, nullptr);
  EXPECT_EQ(driverData->Count(), 0);
}

TEST_F(GNTDriverTest, AFailedStoreIsReportedAndTheTreeIsGivenBackAllTheSame) {
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  std::unique_ptr<MPersistentObject> settings(driver_->CreateDocumentSettings());
  // Counted before the call, because ApplySettings adds the part that is missing even when storing
  // fails.
  const int32_t parts = settings->Count();
  // A physical setting other than the stored one, so that the store has to write (what is
  // stored already is not written again).
  const std::optional<int16_t> duplexUnit = AttributeAccess::Value(settings.get(), attr::kDuplexUnit);
  ASSERT_TRUE(duplexUnit.has_value());
  ASSERT_TRUE(
      AttributeAccess::SetValue(settings.get(), attr::kDuplexUnit, static_cast<int16_t>(*duplexUnit == 0 ? 1 : 0)));
  // The fault starts only after SetDevMode has stored its objects, so an earlier physical settings
  // object exists to be found at the end. It is lifted again before that object is loaded.
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, ERROR_ACCESS_DENIED, 1000);
  EXPECT_EQ(driver_->ApplySettings(settings.get(), 1), 0);
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
  EXPECT_EQ(settings->Count(), parts + 1);  // the extension root it lacked
  EXPECT_NE(driver_->LoadSettingsObject(attr::kPhysicalSettings), nullptr);  // the one stored before
}

TEST_F(GNTDriverTest, OnlyAnAttributeCompositeIsTakenAsASettingsObject) {
  // SaveNamedObject writes straight to the value and bypasses the driver's own saving. Both
  // objects have the right name and id, so only their type decides: the single value is refused
  // and the GState is taken. Driver data, which was not stored at all, gives null as well.
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"365"), GValueAttribute(1, attr::kPhysicalSettings)));
  EXPECT_EQ(driver_->LoadSettingsObject(attr::kPhysicalSettings), nullptr);
  ASSERT_TRUE(factory_->SaveNamedObject(driver_.get(), OLWString(u"365"), GState(attr::kPhysicalSettings)));
  EXPECT_NE(driver_->LoadSettingsObject(attr::kPhysicalSettings), nullptr);
  EXPECT_EQ(driver_->LoadSettingsObject(attr::kDriverData), nullptr);
}

TEST_F(GNTDriverTest, DefaultSettingsAreKeptUntilTheDevModeChanges) {
  // The defaults can be had before any SetDevMode. The pointer is not the caller's to delete, and
  // asking again gives the same tree while nothing has changed.
  MPersistentObject* before = driver_->GetDefaultSettings();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->Id(), attr::kDocumentSettings);
  EXPECT_EQ(driver_->GetChangeFlags() & GNTDriver::kDefaultsChanged, 0u);
  EXPECT_EQ(driver_->GetDefaultSettings(), before);
  // From here on the earlier pointer is no longer used: the raised flag marks those defaults as
  // out of date, and the next GetDefaultSettings may replace them.
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  EXPECT_NE(driver_->GetChangeFlags() & GNTDriver::kDefaultsChanged, 0u);
  MPersistentObject* after = driver_->GetDefaultSettings();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->FindById(attr::kExtensionRoot), nullptr);
}

// Settings applied (and stored) are what the same driver object gives as its defaults
// next, not the defaults it had built before.
TEST_F(GNTDriverTest, DefaultSettingsFollowTheSettingsApplied) {
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  // Asking once beforehand makes the driver build and keep defaults with one copy; without that,
  // the 5 read at the end would not show that kept defaults are renewed.
  ASSERT_EQ(CopiesIn(driver_->GetDefaultSettings()), 1);
  std::unique_ptr<MPersistentObject> settings(driver_->CreateDocumentSettings());
  ASSERT_TRUE(AttributeAccess::SetValue(settings->FindById(attr::kPrintingSettings), attr::kCopies, 5));
  ASSERT_EQ(driver_->ApplySettings(settings.get(), 1), 1);
  EXPECT_NE(driver_->GetChangeFlags() & GNTDriver::kDefaultsChanged, 0u);
  EXPECT_EQ(CopiesIn(driver_->GetDefaultSettings()), 5);
}

// The settings preset a printer starts from: the one "Base" names, else the one the driver
// name carries before "series" (when the configuration says so) or before "pcl".
TEST_F(GNTDriverTest, ThePresetComesFromBaseOrFromTheDriverName) {
  // With personality 0 the name is cut after "Series", giving "Z410 Series" and marker 2; with 1
  // it is cut before it, giving "Z410" and marker 3. Both driver names are otherwise the same.
  struct Case {
    const char16_t* driverName;
    const char16_t* base;
    int16_t personality;
    // The kPSOption3 value of the bundle expected to be chosen, with 0 standing for no preset.
    int16_t marker;
  };
  const Case cases[] = {
      {u"Z410 Series PCL 6", nullptr, 0, 2},    // "Z410 Series"
      {u"Z410 Series PCL 6", nullptr, 1, 3},    // "Z410"
      {u"Z410 Series PCL 6", u"Office", 1, 5},  // Base wins, whatever the case
      {u"Z410 Test Driver", nullptr, 0, 0},     // no marker: no preset
      {u"PCL Z410", nullptr, 0, 0},             // nothing before the marker
  };
  GAttributeComposite bundles(attr::kBundleList);
  // Each bundle carries a different nonzero marker, so the value found in the new settings tells
  // which one was used. The name is "OFFICE" here and "Office" in the Base value, which tests that
  // case is ignored.
  for (const auto& [name, marker] : {std::pair{"Z410 Series", 2}, {"Z410", 3}, {"OFFICE", 5}}) {
    auto* bundle = new GAttributeComposite(0);
    bundle->Add(new GStringAttribute(name, attr::kBundleName));
    auto* settings = new GAttributeComposite(attr::kDocumentSettings);
    settings->Add(new GValueAttribute(static_cast<int16_t>(marker), attr::kPSOption3));
    bundle->Add(settings);
    bundles.Add(bundle);
  }
  const std::u16string data = plat::Spooler::PrinterDataPath(kPrinter);
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);  // printer strings are read through it
  for (const Case& c : cases) {
    std::unique_ptr<GNTUIDriver> driver =
        MakeDriverFor(GPrinterKey(printer, OLWString(kPrinter), OLWString(c.driverName), OLWString(u"LPT1:"), 0));
    // These bundles in place of the model's base printers.
    std::unique_ptr<MPersistentObject>(driver->GetConfiguration()->RemoveById(attr::kBundleList)).reset();
    // The configuration takes ownership of what is added, so each driver gets a deep copy and the
    // local bundles remain usable for the next case.
    driver->GetConfiguration()->Add(bundles.DeepCopy());
    driver->GetConfiguration()->Add(new GValueAttribute(c.personality, attr::kPersonalityFlags));
    (void)Registry().DeleteValue(HKEY_LOCAL_MACHINE, data, u"Base");
    // Base has just been deleted, so the "Office" of the third case cannot reach the fourth, which
    // expects no preset.
    if (c.base != nullptr) {
      ASSERT_TRUE(Registry().SetString(HKEY_LOCAL_MACHINE, data, u"Base", c.base));
    }
    std::unique_ptr<MPersistentObject> settings(driver->CreateDocumentSettings());
    // A missing attribute counts as 0, the marker for no preset. The number printed on failure is
    // the index of the case.
    EXPECT_EQ(AttributeAccess::Value(settings.get(), attr::kPSOption3).value_or(0), c.marker) << &c - cases;
  }
}

TEST_F(GNTDriverTest, PrinterDataOverridesThePhysicalSettingsTheConfigurationMaps) {
  MPersistentObject* configuration = driver_->GetConfiguration();
  auto* map = new MAssociationList(attr::kPrinterDataSettingsMap);
  // The entries cover a number, a text, a number outside its attribute's range and a value that is
  // absent from the printer's data.
  const struct {
    int32_t id;
    const char* valueName;
  } entries[] = {{attr::kMemory, "MemoryMB"}, {attr::kAccessoryOutputBins, "Bins"}, {attr::kDriverWorkSpace, "Space"},
                 {attr::kDuplexUnit, "NotStored"}};
  for (const auto& entry : entries) {
    // The association pairs the id of a physical setting with the name of the printer data value
    // that overrides it. The id is narrowed because GValueAttribute holds 16 bits.
    map->Add(new MPersistentAssociation(new GValueAttribute(static_cast<int16_t>(entry.id), 0),
                                        new GStringAttribute(entry.valueName, 0), 0));
  }
  configuration->Add(map);
  // Starting from 5, which is neither of the expected answers, shows that the override really
  // writes the code page flag.
  configuration->Add(new GValueAttribute(5, attr::kFarEastCodePage));
  const std::u16string data = plat::Spooler::PrinterDataPath(kPrinter);
  ASSERT_TRUE(Registry().SetDword(HKEY_LOCAL_MACHINE, data, u"MemoryMB", 256));
  // Five UTF-16 characters without a terminating null, so the reader has to go by the length of
  // the data to arrive at "Stack".
  ASSERT_TRUE(Registry().SetValue(HKEY_LOCAL_MACHINE, data, u"Bins", REG_SZ,
                                  std::vector<BYTE>{'S', 0, 't', 0, 'a', 0, 'c', 0, 'k', 0}));
  ASSERT_TRUE(Registry().SetDword(HKEY_LOCAL_MACHINE, data, u"Space", 99));

  GAttributeComposite settings(attr::kDocumentSettings);
  // Owned by settings once added; the plain pointer stays usable for the checks below because
  // settings lives to the end of the test.
  auto* physical = new GAttributeComposite(attr::kPhysicalSettings);
  physical->Add(new GValueAttribute(128, attr::kMemory));
  physical->Add(new GStringAttribute("", attr::kAccessoryOutputBins));
  physical->Add(new GRangeAttribute(0, 64, 4, 16, attr::kDriverWorkSpace));
  physical->Add(new GValueAttribute(1, attr::kDuplexUnit));
  settings.Add(physical);
  plat::Current<plat::OsProfile>().SetCodePages(932, 932);
  driver_->ApplyPrinterDataOverrides(&settings);

  // The stored 256 replaces the 128 set above, whereas the duplex unit keeps its 1 because
  // "NotStored" has no value in the registry.
  EXPECT_EQ(AttributeAccess::Value(physical, attr::kMemory), 256);
  EXPECT_STREQ(AttributeAccess::String(physical, attr::kAccessoryOutputBins)->Data(), "Stack");
  EXPECT_EQ(AttributeAccess::Value(physical, attr::kDriverWorkSpace), 16);  // 99 lies outside the range
  EXPECT_EQ(AttributeAccess::Value(physical, attr::kDuplexUnit), 1);
  EXPECT_EQ(AttributeAccess::Value(configuration, attr::kFarEastCodePage), 1);
  // The second run must take the flag from 1 back to 0, so it follows the system's code pages both
  // ways and is not merely switched on.
  plat::Current<plat::OsProfile>().SetCodePages(1252, 437);
  driver_->ApplyPrinterDataOverrides(&settings);
  EXPECT_EQ(AttributeAccess::Value(configuration, attr::kFarEastCodePage), 0);
}

TEST_F(GNTDriverTest, PublicOnlyApplicationsGetTheShortSizeAndTheirCachedDevModeTrimmed) {
  EXPECT_EQ(driver_->GetDevModeSize(1), GNTDriver::kFullDevModeSize);
  GApplicationFlags::Set(0x100);
  // Made after the flag is set and without a printer handle, so the sizes below do not depend on
  // an open printer.
  std::unique_ptr<GNTUIDriver> publicOnly = MakeDriver(nullptr);
  EXPECT_EQ(publicOnly->GetDevModeSize(1), GNTDriver::kPublicDevModeSize);  // no cache key at all

  // A full-length DEVMODE is cached for the user, leaving a private part to cut off.
  std::vector<BYTE> cached = DevModeWithCopies(2);
  ASSERT_TRUE(Registry().SetValue(HKEY_CURRENT_USER, u"Printers\\DevModes2", kPrinter, REG_BINARY, cached));
  // With 0 only the size is answered and the cached DEVMODE keeps its length; the call with 1
  // below also trims it.
  EXPECT_EQ(publicOnly->GetDevModeSize(0), GNTDriver::kPublicDevModeSize);
  EXPECT_EQ(Registry().GetValue(HKEY_CURRENT_USER, u"Printers\\DevModes2", kPrinter)->data.size(), cached.size());
  EXPECT_EQ(publicOnly->GetDevModeSize(1), GNTDriver::kPublicDevModeSize);
  const std::vector<BYTE> trimmed = Registry().GetValue(HKEY_CURRENT_USER, u"Printers\\DevModes2", kPrinter)->data;
  ASSERT_EQ(trimmed.size(), GNTDriver::kPublicDevModeSize);
  EXPECT_EQ(AsDevMode(trimmed)->dmSize, GNTDriver::kPublicDevModeSize);
  EXPECT_EQ(AsDevMode(trimmed)->dmDriverExtra, 0);
  // The members before dmSize, such as the device name and versions, must come through unchanged;
  // dmSize and dmDriverExtra are rewritten to match the shorter data.
  EXPECT_EQ(std::memcmp(trimmed.data(), cached.data(), offsetof(DEVMODEW, dmSize)), 0);
}

}  // namespace
}  // namespace winnt40test
