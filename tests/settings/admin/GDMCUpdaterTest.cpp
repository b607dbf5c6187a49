/*
 * Runs whole updates and exports through GDMCLastUpdateCheck, which opens an exchange with the
 * configuration library, walks the listed keys of the physical and printing contexts and passes
 * them to the matching feature handlers. After an import that changed something it stamps the
 * printer's strings, stores the changes as a named quickset and has the driver reload its trays.
 * The tests compare the settings tree, the printer strings, the quickset and the log of library
 * calls, including how far a failing run gets. The last part ties a table of feature keys to the
 * handlers and to the paths they export.
 */
#include "model/attributes/AttributeAccess.h"
#include "settings/admin/GDMCLastUpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>

#include "DMCFeatureCases.h"
#include "driver/GOSFactory.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "settings/admin/GDMCFeature.h"

namespace dmctest {
namespace {

using namespace std::chrono;

// Builds a new checker for every run, so what one run passes on to the next lives in the tree, the
// driver and the printer strings.
class GDMCUpdaterTest : public DMCTest {
 protected:
  void SetUp() override {
    DMCTest::SetUp();
    // The time below is given in UTC. Without a bias the local date is the same, which keeps the
    // expected stamp of 03/ 07/ 2004 independent of the machine's time zone.
    plat::Current<plat::Clock>().SetBiasMinutes(0);
    plat::Current<plat::Clock>().SetManual(sys_days{year{2004} / March / 7} + 10h);
  }

  int32_t Run(const std::string& config, int32_t mode = 0, const char16_t* printer = kPrinter) {
    // The configuration has to be in place before the run starts asking the library for it.
    Serve(config);
    GDMCLastUpdateCheck check(tree.get(), &driver);
    return check.Run(OLWString(printer), mode);
  }

  int32_t ExportDefaults(const std::string& config) {
    Serve(config);
    GDMCLastUpdateCheck check(tree.get(), &driver);
    return check.ExportFactoryDefaults(OLWString(kPrinter));
  }

  // The stored change list, or null.
  std::unique_ptr<MPersistentObject> StoredQuickset() {
    // Loads the object by name on each call, and the caller owns the result. A null result means
    // that no run has stored any changes.
    return GOSFactory::Instance()->LoadNamedObject(&driver, OLWString(u"DMCQuickset"), 0);
  }

  // Builds the nested shape that the check looks into: a configuration holding a device part,
  // which holds the state with value 2. The method must return void because ASSERT_NE leaves it
  // with a plain return.
  void MarkAutoConfigured() {
    auto* configuration = new GAttributeComposite(0);
    auto* device = new GAttributeComposite(attr::kDeviceConfiguration);
    device->Add(new GValueAttribute(2, attr::kAutoConfigState));
    configuration->Add(device);
    driver.SetConfiguration(configuration);
    ASSERT_NE(driver.GetConfiguration(), nullptr);
  }
};

// Mixes lines that take effect with two that don't: a bundle name that matches nothing, and a
// Bundles key in the printing context, which has no handler. DuplexUnit stands before Bundles so
// that the test can show the bundle being asked for first.
constexpr const char* kConfig =
    "physical/DuplexUnit=Installed\n"
    "physical/Tray1=Installed\n"
    "physical/Bundles=NoSuchBundle\n"
    "printing/Bundles=Z410DN\n"
    "printing/MediaType=PLAIN\n"
    "printing/EdgeToEdge=ON\n"
    "printing/Copies=3\n";

TEST_F(GDMCUpdaterTest, AnImportWalksBothContextsAndKeepsTheBooks) {
  EXPECT_EQ(Run(kConfig), 1);
  EXPECT_EQ(Value(attr::kDuplexUnit), 1);
  EXPECT_EQ(Value(attr::kTray1Installed), 8);
  EXPECT_EQ(Value(attr::kEdgeToEdge), 1);
  EXPECT_EQ(Value(attr::kCopies), 3);
  EXPECT_EQ(Value(attr::kResolutionX), 300) << "plain paper at normal quality";
  // Two physical settings changed, DuplexUnit and Tray1, but the trays are reloaded once for the
  // whole run.
  EXPECT_EQ(driver.trayBinReloads, 1);
  EXPECT_EQ(PrinterString(u"LastUpdateType"), "Admin");
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "03/ 07/ 2004");

  std::unique_ptr<MPersistentObject> quickset = StoredQuickset();
  ASSERT_NE(quickset, nullptr);
  // The quickset holds the changes of both contexts under one root, together with the resolution
  // that was worked out after the import and appears nowhere in the configuration.
  EXPECT_EQ(quickset->Id(), attr::kImportedSettings);
  EXPECT_EQ(AttributeAccess::ValueOr(quickset.get(), attr::kDuplexUnit, 0), 1);
  EXPECT_EQ(AttributeAccess::ValueOr(quickset.get(), attr::kEdgeToEdge, 0), 1);
  EXPECT_EQ(AttributeAccess::ValueOr(quickset.get(), attr::kResolutionY, 0), 300);

  const std::string calls = Calls();
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // exchange opens the log.
  EXPECT_EQ(calls.rfind("DMCStartConfig(Z410 Office,0,DMC_DRIVER,0)\n", 0), 0u) << calls;
  EXPECT_NE(calls.find("DMCSetContext(physical/Bundles)\nDMCGet((null))\nDMCEnumListToken(DuplexUnit)"),
            std::string::npos)
      << "the bundle first, then the listed keys";
  EXPECT_EQ(calls.find("DMCSetContext(printing/Bundles)"), std::string::npos) << "a listed Bundles key has no handler";
  EXPECT_NE(calls.find("DMCSetContext(printing/MediaType)"), std::string::npos);
  // 15 is the length of the closing line with its line end. The exchange must be closed last,
  // after all keys have been read.
  EXPECT_EQ(calls.substr(calls.size() - 15), "DMCEndConfig()\n");
}

TEST_F(GDMCUpdaterTest, WithoutTheLibraryTheRunStampsAnErrorAndChangesNothing) {
  MountModules("none");
  GDMCLastUpdateCheck check(tree.get(), &driver);
  // Called directly, since there is no library to serve a configuration from.
  EXPECT_EQ(check.Run(OLWString(kPrinter), 0), 0);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "ERROR");
  EXPECT_EQ(PrinterString(u"LastUpdateType"), "(missing)");
  EXPECT_EQ(check.ExportFactoryDefaults(OLWString(kPrinter)), 0);
  // Compares the whole tree with a newly made one, so a change to any setting would be noticed,
  // not just to the ones named in other tests.
  EXPECT_TRUE(tree->IsEquivalentTo(MakeSettingsTree().get()));
}

TEST_F(GDMCUpdaterTest, AStaleOrUnknownPrinterStampsAnErrorWithoutOpeningAnExchange) {
  SetPrinterString(u"Stale", u"TRUE");
  EXPECT_EQ(Run(kConfig), 0);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "ERROR");
  EXPECT_EQ(Calls(), "");

  // Lifts the first obstacle, so that the second run can fail only because of the unknown printer.
  SetPrinterString(u"Stale", u"FALSE");
  // Overwrites the ERROR of the first run. Otherwise the check below would pass even if the second
  // run stamped nothing.
  SetPrinterString(u"DMCLastUpdate", u"-");
  EXPECT_EQ(Run(kConfig, 0, u"Z410 Elsewhere"), 0);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "ERROR");
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(Value(attr::kEdgeToEdge), 0);
}

TEST_F(GDMCUpdaterTest, ARefusedExchangeWritesNothing) {
  // Unlike a missing library or a stale printer, a refused start leaves no ERROR stamp. The log
  // ends with the start call, so an exchange that never opened is not closed either.
  EXPECT_EQ(Run(std::string("!refuse-start\n") + kConfig), 0);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "(missing)");
  EXPECT_EQ(Calls(), "DMCStartConfig(Z410 Office,0,DMC_DRIVER,0)\n");
}

TEST_F(GDMCUpdaterTest, ARunThatChangesNothingKeepsTheLastDate) {
  SetPrinterString(u"DMCLastUpdate", u"01/ 02/ 2003");
  // Neither word matches a row of its feature. The result is still 1, because it tells that the
  // run went through, not that a setting changed; the date, the type, the quickset and the trays
  // all depend on a change.
  EXPECT_EQ(Run("physical/DuplexUnit=Perhaps\nprinting/EdgeToEdge=Sometimes\n"), 1);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "01/ 02/ 2003");
  EXPECT_EQ(PrinterString(u"LastUpdateType"), "(missing)");
  EXPECT_EQ(StoredQuickset(), nullptr);
  EXPECT_EQ(driver.trayBinReloads, 0);
}

TEST_F(GDMCUpdaterTest, AnAutomaticallyConfiguredPrinterTakesOnlyThePrintingSettings) {
  MarkAutoConfigured();
  EXPECT_EQ(Run(kConfig), 1);
  EXPECT_EQ(Value(attr::kDuplexUnit), 0);
  EXPECT_EQ(Value(attr::kEdgeToEdge), 1);
  // The physical context is not even listed, so its settings are skipped as a whole and not
  // refused one by one.
  EXPECT_EQ(Calls().find("DMCEnumFeatures(physical)"), std::string::npos);

  // The driver keeps its configured state. Only the tree is renewed, because EdgeToEdge is already
  // 1 from the first run and a failed walk could not be told from a successful one.
  tree = MakeSettingsTree();
  EXPECT_EQ(Run(std::string("!refuse-enum\n") + kConfig), 1) << "even when the printing walk fails";
  EXPECT_EQ(Value(attr::kEdgeToEdge), 0);
}

TEST_F(GDMCUpdaterTest, AConnectionsSettingsAreNotImportedOnTheNTFamily) {
  // Mode 2 with a server and queue name stands for a connection. The run fails and leaves the
  // error stamp, and the settings in the configuration are not applied.
  EXPECT_EQ(Run(kConfig, 2, u"\\\\srv\\queue"), 0);
  EXPECT_EQ(PrinterString(u"DMCLastUpdate"), "ERROR") << "no such connection";
  EXPECT_EQ(Run(kConfig, 7), 0) << "an unknown mode imports nothing";
  EXPECT_EQ(Value(attr::kEdgeToEdge), 0);
}

TEST_F(GDMCUpdaterTest, AKeyListThatNeverEndsEndsTheWalk) {
  // The key list goes on without end, so only the walk's own limit can stop it. Reaching the limit
  // is no failure: the run still returns 1.
  EXPECT_EQ(Run("!endless\nprinting/EdgeToEdge=ON\n"), 1);
  const std::string calls = Calls();
  size_t tokens = 0;
  for (size_t at = calls.find("DMCEnumListToken"); at != std::string::npos; at = calls.find("DMCEnumListToken", at + 1)) {
    ++tokens;
  }
  EXPECT_EQ(tokens, 2u * 512u) << "512 keys in each context at most";
  // The limit is counted per context, so a physical walk that uses up its 512 keys still leaves
  // the printing walk its own, and EdgeToEdge is imported.
  EXPECT_EQ(Value(attr::kEdgeToEdge), 1);
}

TEST_F(GDMCUpdaterTest, TheFactoryExportWalksPhysicalThenPrinting) {
  SetValue(attr::kDuplexUnit, 1);
  SetValue(attr::kCopies, 2);
  // For an export the configuration only says which keys exist; the values x are never written.
  // The words come from the tree, where DuplexUnit 1 gives Installed and Copies 2 gives 2. Duplex
  // adds a line for its scaling setting without that key being listed.
  EXPECT_EQ(ExportDefaults("physical/DuplexUnit=x\nprinting/Copies=x\nprinting/Duplex=x\n"), 1);
  EXPECT_EQ(ExportsIn(Calls()),
            "physical/duplexunit=Installed\n"
            "printing/Copies=2\n"
            "printing/Duplex=FALSE\n"
            "printing/Duplex/KZAutoDuplexScaling=FALSE\n");
  EXPECT_NE(Calls().find("DMCStartExport(Z410 Office,DMC_DRIVER,1)"), std::string::npos);

  // A context that cannot be listed ends the export with 0 before the next one is begun, but the
  // exchange is still closed with DMCEndExport.
  EXPECT_EQ(ExportDefaults("!refuse-enum\nphysical/DuplexUnit=x\n"), 0);
  EXPECT_EQ(Calls().find("DMCEnumFeatures(factory/printing)"), std::string::npos) << "stops after physical";
  EXPECT_NE(Calls().find("DMCEndExport()"), std::string::npos);
}

TEST_F(GDMCUpdaterTest, BundlesAreNamedThroughTheConfigurationsBundleList) {
  // A bundle is a pair of name and number inside the configuration's list. The tree stores only
  // the number, so 3 has to be looked up there to find a name.
  auto* configuration = new GAttributeComposite(0);
  auto* list = new GAttributeComposite(attr::kBundleList);
  auto* bundle = new GAttributeComposite(0);
  bundle->Add(new GStringAttribute("Z412dn", attr::kBundleName));
  bundle->Add(new GValueAttribute(3, attr::kBundles));
  list->Add(bundle);
  configuration->Add(list);
  driver.SetConfiguration(configuration);
  SetValue(attr::kBundles, 3);
  EXPECT_EQ(ExportDefaults("physical/DuplexUnit=x\n"), 1);
  // The name is written in capitals although the list spells it Z412dn. The bundle line also comes
  // first, without Bundles being among the listed keys.
  EXPECT_EQ(ExportsIn(Calls()), "physical/Bundles=Z412DN\nphysical/duplexunit=NotInstalled\n");

  Serve("physical/Bundles=Z412DN\n");
  GDMCLastUpdateCheck check(tree.get(), &driver);
  // The exported name is accepted again on import. The tree already holds 3, yet the import counts
  // as a physical change and reloads the trays, so the flag does not mean that the number differs.
  EXPECT_EQ(check.ImportPhysical(), 1);
  EXPECT_TRUE(check.PhysicalChanged());
  EXPECT_EQ(driver.trayBinReloads, 1);
}

TEST_F(GDMCUpdaterTest, ThePrinterNameGivesItsLibraryCommaAndLastElementForms) {
  struct Case {
    const char16_t* name;
    const char* library;
    const char* comma;
    const char* last;
  };
  // The library form drops the winspool ending but keeps the comma within the name. The comma form
  // turns each backslash into a comma, so the two leading ones become two commas. The last element
  // is what follows the final backslash, or the whole library form when there is none. An empty
  // name stays empty in all three.
  const Case cases[] = {
      {u"Z410 Office", "Z410 Office", "Z410 Office", "Z410 Office"},
      {u"\\\\srv\\queue", "\\\\srv\\queue", ",,srv,queue", "queue"},
      {u"Z410,Office,winspool", "Z410,Office", "Z410,Office", "Z410,Office"},
      {u"", "", "", ""},
  };
  for (const Case& c : cases) {
    GDMCLastUpdateCheck check(tree.get(), &driver);
    check.SetContextPath(OLWString(c.name));
    EXPECT_EQ(plat::ToUtf8(std::u16string(check.LibraryName().Data())), c.library);
    EXPECT_EQ(plat::ToUtf8(std::u16string(check.CommaName().Data())), c.comma);
    EXPECT_EQ(plat::ToUtf8(std::u16string(check.LastElement().Data())), c.last);
  }
}

TEST_F(GDMCUpdaterTest, TheResolutionFollowsQualityFirstPageAndMedia) {
  struct Case {
    const char* media;
    int16_t quality;
    int16_t differentFirstPage;
    int16_t dotsPerInch;
    // Does double duty: it is the expected value of kDMCMediaTypesImported and also the number of
    // changes expected beyond the two for the resolution.
    int16_t photo;
  };
  // Plain at quality 0 gives 300 dots. Changing one condition, the quality to 1, the first page to
  // different or the media to Bond, raises it to 600. Quality -1 keeps 300 for both Plain and
  // Bond, while PhotoGloss gets 600 and is the one case that sets the photo mark.
  const Case cases[] = {
      {"Plain", 0, 0, 300, 0},  {"Plain", 1, 0, 600, 0},  {"Plain", 0, 1, 600, 0},     {"Plain", -1, 0, 300, 0},
      {"Bond", -1, 0, 300, 0},  {"Bond", 0, 0, 600, 0},   {"Plain", 99, 0, 300, 0},    {"PhotoGloss", 0, 0, 600, 1},
      {"plain", -2, 0, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    SCOPED_TRACE(c.quality);
    tree = MakeSettingsTree();
    // The result of Find is used unchecked, so the test tree must come with a media type
    // attribute.
    AttributeAccess::Find<GStringAttribute>(tree.get(), attr::kMediaType)->SetValue(c.media);
    SetValue(attr::kPrintQuality, c.quality);
    SetValue(attr::kUseDiffFirstPageChoice, c.differentFirstPage);
    GDMCLastUpdateCheck check(tree.get(), &driver);
    check.FixResolutionForMedia();
    EXPECT_EQ(Value(attr::kResolutionX), c.dotsPerInch);
    EXPECT_EQ(Value(attr::kResolutionY), c.dotsPerInch);
    EXPECT_EQ(Value(attr::kDMCMediaTypesImported), c.photo);
    // X and Y are recorded separately, which makes two changes. PhotoGloss adds its mark for a
    // total of three.
    EXPECT_EQ(check.Changes().Count(), 2 + c.photo);
  }
}

// Every feature key of the library, its context and the path its export writes first.
struct FeatureKey {
  const char* context;
  // Wide because CreateHandler takes it in this form. Messages and configuration lines need it
  // converted to UTF-8.
  const char16_t* key;
  const char* exportPath;
};
// The export path cannot be derived from context and key. Some handlers use another spelling, as
// in duplexunit and binderunit, some another name, as in BindChoice, and Stapling and
// KZAutoDuplexScaling write below their parent feature.
constexpr FeatureKey kFeatureKeys[] = {
    {"printing", u"KZTintora", "printing/KZTintora"},
    {"physical", u"ScaleFromLargePaper", "physical/ScaleFromLargePaper"},
    {"physical", u"OptionalPaperSources", "physical/OptionalPaperSources"},
    {"printing", u"MediaType", "printing/MediaType"},
    {"printing", u"PrintColorAsGray", "printing/PrintColorAsGray"},
    {"printing", u"InputBin", "printing/InputBin"},
    {"printing", u"PrintQuality", "printing/PrintQuality"},
    {"printing", u"PaperSize", "printing/PaperSize"},
    {"physical", u"DuplexUnit", "physical/duplexunit"},
    {"printing", u"Duplex", "printing/Duplex"},
    {"physical", u"Memory", "physical/Memory"},
    {"physical", u"PrinterHardDisk", "physical/PrinterHardDisk"},
    {"physical", u"DeviceIsMopier", "physical/DeviceIsMopier"},
    {"physical", u"DriverWorkSpaceSetting", "physical/DriverWorkSpaceSetting"},
    {"physical", u"JobRetentionAvailable", "physical/JobRetentionAvailable"},
    {"physical", u"JobRetention", "physical/JobRetention"},
    {"physical", u"EnvFeeder", "physical/EnvFeeder"},
    {"physical", u"AccessoryOutputBins", "physical/AccessoryOutputBins"},
    {"printing", u"EconoMode", "printing/EconoMode"},
    {"printing", u"Orientation", "printing/Orientation"},
    {"printing", u"StaplerChoice", "printing/StaplerChoice"},
    {"printing", u"Stapling", "printing/StaplerChoice/Stapling"},
    {"printing", u"OutputBin", "printing/OutputBin"},
    {"printing", u"Copies", "printing/Copies"},
    {"printing", u"TextAsBlack", "printing/TextAsBlack"},
    {"printing", u"NUpChoice", "printing/NUpChoice"},
    {"printing", u"FitToOtherSizeChoice", "printing/FitToOtherSizeChoice"},
    {"printing", u"ScalePageChoice", "printing/ScalePageChoice"},
    {"printing", u"ScaleChoice", "printing/ScaleChoice"},
    {"printing", u"BookletPrintingChoice", "printing/BookletPrintingChoice"},
    {"printing", u"TTAsBitmapSetting", "printing/TTAsBitmapSetting"},
    {"printing", u"BookletTargetSize", "printing/BookletTargetSize"},
    {"printing", u"Watermarks", "printing/Watermarks"},
    {"physical", u"BinderUnit", "physical/binderunit"},
    {"physical", u"ScannerChoice", "physical/ScannerChoice"},
    {"physical", u"CollationUnit", "physical/CollationUnitSetting"},
    {"physical", u"MonoChromeChoice", "physical/MonoChromeChoice"},
    {"printing", u"Resolution", "printing/Resolution"},
    {"printing", u"EdgeToEdge", "printing/EdgeToEdge"},
    {"printing", u"JobRetentionModeChoice", "printing/JobRetentionModeChoice"},
    {"printing", u"RasterizationChoice", "printing/RasterizationChoice"},
    {"printing", u"MetChoice", "printing/MetChoice"},
    {"printing", u"RetChoice", "printing/RetChoice"},
    {"printing", u"PatternScalingChoice", "printing/PatternScalingChoice"},
    {"printing", u"UseDiffFirstPageChoice", "printing/UseDiffFirstPageChoice"},
    {"printing", u"BinderChoice", "printing/BindChoice"},
    {"printing", u"IgnoreCollationChoice", "printing/IgnoreCollationChoice"},
    {"printing", u"PageOrder", "printing/PageOrder"},
    {"physical", u"Tray1", "physical/Tray1"},
    {"physical", u"ManualDuplex", "physical/ManualDuplex"},
    {"printing", u"StraightPaperPath", "printing/StraightPaperPath"},
    {"printing", u"DryTime", "printing/DryTime"},
    {"printing", u"KZEmulateVXMargins", "printing/KZEmulateVXMargins"},
    {"printing", u"KZSymmetricalMargins", "printing/KZSymmetricalMargins"},
    {"printing", u"KZAutoDuplexScaling", "printing/Duplex/KZAutoDuplexScaling"},
};
// A row lost or added by accident stops the build. When a feature key is added on purpose, this
// number has to change with the table.
static_assert(std::size(kFeatureKeys) == 55);

TEST_F(GDMCUpdaterTest, EveryFeatureKeyAndNothingElseHasAHandler) {
  GDMCLastUpdateCheck check(tree.get(), &driver);
  for (const FeatureKey& feature : kFeatureKeys) {
    EXPECT_NE(check.CreateHandler(feature.key), nullptr) << plat::ToUtf8(feature.key);
  }
  // Keys must match to the letter, so a small first letter or a trailing blank finds nothing.
  // Several of the others are sub-features, such as WMColor and BackCoverChoice, which are reached
  // through their parent and have no handler of their own here.
  for (const char16_t* key : {u"Bundles", u"edgetoedge", u"EdgeToEdge ", u"", u"NUpBordersChoice", u"WMColor",
                              u"BackCoverChoice", u"DuplexEdge", u"TargetSizeChoice"}) {
    EXPECT_EQ(check.CreateHandler(key), nullptr) << plat::ToUtf8(key);
  }
}

TEST_F(GDMCUpdaterTest, AnExportOfTheDefaultsWritesEveryFeatureKey) {
  // The watermark, the memory and the work space are filled in on top of the usual test tree,
  // because the loop below demands an exported line for every key, theirs included.
  MPersistentObject* watermark = tree->FindById(attr::kSelectedWatermark);
  watermark->Add(new GStringAttribute("", attr::kSelectedWatermarkName));
  watermark->Add(new GValueAttribute(0, attr::kWatermarks));
  SetValue(attr::kMemory, 64);
  SetValue(attr::kDriverWorkSpaceSetting, 10);
  std::string config;
  for (const FeatureKey& feature : kFeatureKeys) {
    config += std::string(feature.context) + "/" + plat::ToUtf8(feature.key) + "=x\n";
  }
  EXPECT_EQ(ExportDefaults(config), 1);
  const std::string exported = ExportsIn(Calls());
  for (const FeatureKey& feature : kFeatureKeys) {
    // The equals sign makes the match exact. Without it, the line for StaplerChoice/Stapling would
    // pass for StaplerChoice, and JobRetentionAvailable for JobRetention.
    EXPECT_NE(exported.find(std::string(feature.exportPath) + "="), std::string::npos) << feature.exportPath;
  }
  EXPECT_EQ(exported.rfind("physical/", 0), 0u);
  // The last physical line must stand before the first printing line, which rules out any mixing
  // of the two. The check above has already made sure that there is a physical line to find.
  EXPECT_LT(exported.rfind("physical/"), exported.find("printing/")) << "the physical context first";
}

}  // namespace
}  // namespace dmctest
