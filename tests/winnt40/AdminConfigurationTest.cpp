// The administrator configuration imported into and exported from the settings tree a real
// Z410 model gives its printer: every table feature must reach the attribute where the
// model keeps it, not only where a hand-made tree would put it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include <unistd.h>

#include "UIDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "settings/admin/GDMCLastUpdateCheck.h"
#include "support/BuildPaths.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

// One administrator setting: its path and word, the attribute it sets and the value, and
// the path its export writes when that differs.
struct AdminCase {
  const char* path;
  // The word as it stands in the configuration file; an export has to write the same word back.
  const char* word;
  int32_t attribute;
  // The value the tree stores, which need not resemble the word: "Landscape" is kept as 90 and
  // "A4" as 23.
  int16_t value;
  // Null means that the export uses the import path. The duplex unit sets it, because its path is
  // exported in lower case.
  const char* exportPath = nullptr;
};

// Words whose values differ from every model's defaults (the booklet, which brings one page
// per sheet along, has its own test).
constexpr AdminCase kCases[] = {
    {"printing/NUpChoice", "FourUp", attr::kNUpChoice, 4},
    {"printing/NUpChoice/NUpBordersChoice", "PrintBorders", attr::kNUpBordersChoice, 1},
    {"printing/NUpChoice/NUpPageOrderChoice", "DownThenLeft", attr::kNUpPageOrderChoice, 3},
    {"printing/BookletTargetSize", "A3", attr::kBookletTargetSize, 22},
    {"printing/ScaleChoice", "150", attr::kScaleChoice, 150},
    {"printing/ScalePageChoice", "FitWithoutScaling", attr::kScalePageChoice, 0},
    {"printing/FitToOtherSizeChoice", "FitToOtherSize", attr::kFitToOtherSizeChoice, 1},
    {"printing/FitToOtherSizeChoice/TargetSizeChoice", "A4", attr::kTargetSizeChoice, 23},
    {"printing/RasterizationChoice", "RasterizationRaster", attr::kRasterizationChoice, 3},
    {"printing/JobRetentionModeChoice", "ProofNHold", attr::kJobRetentionModeChoice, 2},
    {"printing/TTAsBitmapSetting", "TTModeBitmap", attr::kTTAsBitmapSetting, 1},
    {"printing/TextAsBlack", "TRUE", attr::kTextAsBlack, 1},
    {"printing/KZSymmetricalMargins", "TRUE", attr::kKZSymmetricalMargins, 1},
    {"printing/KZEmulateVXMargins", "TRUE", attr::kKZEmulateVXMargins, 1},
    {"printing/Copies", "7", attr::kCopies, 7},
    {"printing/Orientation", "Landscape", attr::kOrientation, 90},
    {"printing/PageOrder", "BackToFront", attr::kPageOrder, 1},
    {"printing/EconoMode", "TRUE", attr::kEconoMode, 1},
    {"printing/RetChoice", "Light", attr::kRetChoice, 1},
    {"printing/MetChoice", "PageProtA4", attr::kMetChoice, 5},
    {"printing/PatternScalingChoice", "AlwaysScalePatterns", attr::kPatternScalingChoice, 1},
    {"printing/EdgeToEdge", "ON", attr::kEdgeToEdge, 1},
    {"printing/UseDiffFirstPageChoice", "DifferentFirstPage", attr::kUseDiffFirstPageChoice, 1},
    {"printing/UseDiffFirstPageChoice/BackCoverChoice", "UseFirstPage", attr::kBackCoverChoice, 1},
    {"printing/PrintColorAsGray", "Enable", attr::kPrintColorAsGray, 1},
    {"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions", "BlackOnly", attr::kPrintColorAsGrayOptions, 1},
    {"printing/StaplerChoice", "TRUE", attr::kStaplerChoice, 1},
    {"printing/BinderChoice", "BindThisJob", attr::kBinderChoice, 1},
    {"printing/StraightPaperPath", "ON", attr::kStraightPaperPath, 1},
    {"printing/IgnoreCollationChoice", "ON", attr::kIgnoreCollationChoice, 1},
    {"physical/ManualDuplex", "Enabled", attr::kManualDuplex, 3},
    {"physical/Tray1", "Installed", attr::kTray1, 1},
    {"physical/MonoChromeChoice", "ON", attr::kMonoChromeChoice, 1},
    {"physical/JobRetention", "Enabled", attr::kJobRetention, 1},
    {"physical/PrinterHardDisk", "Installed", attr::kPrinterHardDisk, 1},
    {"physical/DuplexUnit", "Installed", attr::kDuplexUnit, 1, "physical/duplexunit"},
    {"physical/EnvFeeder", "Installed", attr::kEnvFeeder, 1},
    {"physical/Memory", "96", attr::kMemory, 96},
};

// Prepares a driver for one printer model and keeps the default settings tree that the driver
// hands out. The parameter is the model's name, so each test runs once for every model listed at
// the end of the file. A test first serves its cases as a configuration file, then runs an import
// or export on the tree and looks at the stored values or at the library's log of calls.
class AdminConfigurationTest : public UIDriverTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // A skip inside the base SetUp leaves just that function, so this one has to stop by itself.
    // The test bodies ask again in the same way.
    if (IsSkipped()) return;
    // A fatal failure inside a helper ends just the helper; the macro carries it on, so that SetUp
    // stops too.
    ASSERT_NO_FATAL_FAILURE(UseBuildModulesBesideTheDriver());
    // The handle is kept until TearDown, because Serve and Calls look up the library's entry
    // points through it.
    library_ = LoadLibraryW(u"C:\\MODULES\\KZCDMC32.dll");
    ASSERT_NE(library_, nullptr);
    // The model is put in place before the printer is opened, since the tree fetched below has to
    // be the one this model gives its printer.
    UseModel(GetParam());
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    ASSERT_NE(driver_, nullptr);
    tree_ = driver_->GetDefaultSettings();
    ASSERT_NE(tree_, nullptr);
  }
  void TearDown() override {
    // The driver is destroyed before the library is freed, so that it goes while the library's
    // code is still held by this handle.
    driver_.reset();
    if (library_ != nullptr) FreeLibrary(library_);
    // The name is empty if Serve was not reached, and then there is no file to remove.
    if (!config_.empty()) std::filesystem::remove(config_);
    UIDriverTest::TearDown();
  }

  // Serves the cases as the administrator's configuration.
  void Serve(std::span<const AdminCase> cases) {
    // The process id keeps test processes running side by side from sharing a file. A second Serve
    // in the same test reuses the name and overwrites the contents.
    config_ = (std::filesystem::temp_directory_path() / ("dmc-real-" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream out(config_);
    // One line for each case, such as "printing/Copies=7".
    for (const AdminCase& c : cases) out << c.path << '=' << c.word << '\n';
    // Closing writes out the buffered text, which must be in the file before the library reads it.
    out.close();
    using LoadFn = int32_t (*)(const char*);
    auto load = reinterpret_cast<LoadFn>(GetProcAddress(library_, "KZCDMC_Load"));
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load(config_.c_str()), 1);
  }
  std::string Calls() const {
    using LogFn = const char* (*)();
    auto log = reinterpret_cast<LogFn>(GetProcAddress(library_, "KZCDMC_Log"));
    // Copies the log, so the result does not change with later calls. Without the entry point the
    // log is empty, and the searches in it fail as ordinary expectations instead of calling
    // through null.
    return log == nullptr ? std::string() : std::string(log());
  }

  HMODULE library_ = nullptr;
  std::unique_ptr<GNTUIDriver> driver_;
  MPersistentObject* tree_ = nullptr;
  std::string config_;
};

TEST_P(AdminConfigurationTest, EveryFeatureTheModelHoldsIsImportedAndExported) {
  if (IsSkipped()) return;
  Serve(kCases);
  GDMCLastUpdateCheck import(tree_, driver_.get());
  EXPECT_EQ(import.Run(OLWString(kPrinter), 0), 1);
  int held = 0;
  for (const AdminCase& c : kCases) {
    // A model without the feature has no such node in its tree, and the case is passed over for
    // it.
    if (tree_->FindById(c.attribute) == nullptr) continue;
    ++held;
    EXPECT_EQ(AttributeAccess::Value(tree_, c.attribute), c.value) << c.path << " was not taken";
  }
  // Keeps the loop from passing by skipping: a tree that held few of the attributes would
  // otherwise meet every expectation that was left.
  EXPECT_GT(held, 20);

  // The export works on the same tree, which now holds the imported values, so the words that went
  // in are the ones expected to come out.
  Serve(kCases);
  GDMCLastUpdateCheck exportCheck(tree_, driver_.get());
  (void)exportCheck.ExportFactoryDefaults(OLWString(kPrinter));
  const std::string calls = Calls();
  for (const AdminCase& c : kCases) {
    if (tree_->FindById(c.attribute) == nullptr) continue;
    const std::string path = c.exportPath != nullptr ? c.exportPath : c.path;
    // The whole logged call is searched for, for example
    // "DMCSetExport(physical/duplexunit,Installed)". The comma and the closing parenthesis make
    // path and word match in full: a logged 70 would not pass for 7 copies.
    EXPECT_NE(calls.find("DMCSetExport(" + path + "," + c.word + ")"), std::string::npos)
        << c.path << " was not exported";
  }
}

TEST_P(AdminConfigurationTest, ABookletBringsOnePagePerSheetWhereTheModelKeepsIt) {
  if (IsSkipped()) return;
  constexpr AdminCase kBooklet[] = {
      {"printing/NUpChoice", "FourUp", attr::kNUpChoice, 4},
      {"printing/BookletPrintingChoice", "RightEdge", attr::kBookletPrintingChoice, 2},
  };
  Serve(kBooklet);
  GDMCLastUpdateCheck import(tree_, driver_.get());
  EXPECT_EQ(import.Run(OLWString(kPrinter), 0), 1);
  EXPECT_EQ(AttributeAccess::Value(tree_, attr::kBookletPrintingChoice), 2);
  // The file asks for four pages per sheet, but the booklet asked for after it wins and sets 1. A
  // 4 here would mean that the booklet's side effect missed the attribute where this model keeps
  // it.
  EXPECT_EQ(AttributeAccess::Value(tree_, attr::kNUpChoice), 1);
}

TEST_P(AdminConfigurationTest, AnAlternateBackCoverExportsItsPaperTypeWhereTheModelKeepsIt) {
  if (IsSkipped()) return;
  // The paper type is stored as a string, so the 0 in its value field is not compared with
  // anything.
  constexpr AdminCase kBackCover[] = {
      {"printing/UseDiffFirstPageChoice", "DifferentFirstPage", attr::kUseDiffFirstPageChoice, 1},
      {"printing/UseDiffFirstPageChoice/BackCoverChoice", "UseAlternateSource", attr::kBackCoverChoice, 2},
      {"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting", "KZ_LASER_PAPER",
       attr::kBackCoverMediaTypeSetting, 0},
  };
  Serve(kBackCover);
  GDMCLastUpdateCheck import(tree_, driver_.get());
  EXPECT_EQ(import.Run(OLWString(kPrinter), 0), 1);
  const OLCString* media = AttributeAccess::String(tree_, attr::kBackCoverMediaTypeSetting);
  ASSERT_NE(media, nullptr);
  // The file's word KZ_LASER_PAPER is stored under the paper's name, and the export below has to
  // turn that name back into the word. The string is built from pointer and length, so it does not
  // rely on a terminating NUL.
  EXPECT_EQ(std::string(media->Data(), media->Length()), "KZ Laser Paper");

  Serve(kBackCover);
  GDMCLastUpdateCheck exportCheck(tree_, driver_.get());
  (void)exportCheck.ExportFactoryDefaults(OLWString(kPrinter));
  EXPECT_NE(Calls().find("DMCSetExport(printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting,"
                         "KZ_LASER_PAPER)"),
            std::string::npos)
      << Calls();
}

// A name added here runs all the tests above for that model, including the demand for more than 20
// held attributes.
INSTANTIATE_TEST_SUITE_P(Models, AdminConfigurationTest, ::testing::Values("z410", "z410c"));

}  // namespace
}  // namespace winnt40test
