/*
 * Checks feature handlers that translate between configuration words and attribute values, mostly
 * through tables of cases. Import looks up a word or number for the feature's path, stores the
 * value in the settings tree and may record it in the change list. Export finds the word for the
 * stored value and hands it to the library. Both return 1 for success and 0 when nothing was
 * accepted or written. Further tests cover features that depend on each other, such as booklet
 * printing and pages per sheet, and use the log of library calls to show that a refusal came
 * before the library was asked.
 */
#include "settings/admin/GDMCTableFeature.h"

#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"
#include "settings/admin/GDMCDriverWorkSpaceSettingFeature.h"
#include "settings/admin/GDMCDryTimeFeature.h"
#include "settings/admin/GDMCNUpChoiceFeature.h"
#include "settings/admin/GDMCResolutionFeature.h"
#include "settings/admin/GDMCScaleFromLargePaperFeature.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCStraightPaperPathFeature.h"
#include "settings/admin/GDMCTextAsBlackFeature.h"
#include "settings/admin/GDMCTray1Feature.h"

namespace dmctest {
namespace {

// The lowest 16-bit number serves as a marker. In the import table it means that the tree must
// keep its value, and it is also what Recorded gives for an attribute without a recorded change.
// No case can therefore expect it as a real value.
constexpr int16_t kUnchanged = -32768;

struct ImportCase {
  const char* name;
  MakeHandler make;
  // Written without its line end, which the loop adds before the import.
  std::string config;
  // The attribute to look at afterwards. It need not carry the feature's name: the mopier and
  // collation cases both check kCollationUnit.
  int32_t attribute;
  int32_t result;
  int16_t value;  // kUnchanged: the tree's value stays as it was
};

// Words must match exactly, so a trailing blank, another case or an empty word is refused. Numbers
// are read more loosely: " 30s" is taken as 30 and "+5" as 5. Dry times are then stored as codes,
// where -15 becomes 1 and 30 becomes 10, while scale, copies and memory keep the number itself.
TEST_F(DMCFeatureTest, WordsImportTheFirstRowThatMatchesAndNothingElse) {
  // Three numbers lie beyond 16 bits and would look acceptable or different once cut: 65561 -
  // 65536 is 25, the smallest scale allowed, 65600 - 65536 is 64, and 65531 would become -5. The
  // range check has to see the full number before it is narrowed. The scale cases 24, 25, 400 and
  // 401 mark both ends of the allowed range.
  const ImportCase cases[] = {
      {"plain row", Of<GDMCEdgeToEdgeFeature>(), "printing/EdgeToEdge=ON", attr::kEdgeToEdge, 1, 1},
      {"alias below", Of<GDMCRetChoiceFeature>(), "printing/RetChoice=MinValue", attr::kRetChoice, 1, -1},
      {"alias above", Of<GDMCRetChoiceFeature>(), "printing/RetChoice=MaxValue", attr::kRetChoice, 1, 4},
      {"met alias below", Of<GDMCMetChoiceFeature>(), "printing/MetChoice=MinValue", attr::kMetChoice, 1, -1},
      {"met alias above", Of<GDMCMetChoiceFeature>(), "printing/MetChoice=MaxValue", attr::kMetChoice, 1, 5},
      {"value 3", Of<GDMCManualDuplexFeature>(), "physical/ManualDuplex=Enabled", attr::kManualDuplex, 1, 3},
      {"mopier", Of<GDMCDeviceIsMopierFeature>(), "physical/DeviceIsMopier=Installed", attr::kCollationUnit, 1, 1},
      {"collation", Of<GDMCCollationUnitFeature>(), "physical/CollationUnit=TRUE", attr::kCollationUnit, 1, 1},
      {"landscape", Of<GDMCOrientationFeature>(), "printing/Orientation=Landscape", attr::kOrientation, 1, 90},
      {"trailing blank", Of<GDMCEconoModeFeature>(), "printing/EconoMode=TRUE ", attr::kEconoMode, 0, kUnchanged},
      {"wrong case", Of<GDMCEconoModeFeature>(), "printing/EconoMode=true", attr::kEconoMode, 0, kUnchanged},
      {"empty word", Of<GDMCEconoModeFeature>(), "printing/EconoMode=", attr::kEconoMode, 0, kUnchanged},
      {"feature absent", Of<GDMCEconoModeFeature>(), "printing/Other=TRUE", attr::kEconoMode, 0, kUnchanged},
      {"short buffer", Of<GDMCMonoChromeChoiceFeature>(), "physical/MonoChromeChoice=ON", attr::kMonoChromeChoice, 1, 1},
      {"dry -15", Of<GDMCDryTimeFeature>(), "printing/DryTime=-15", attr::kDryTime, 1, 1},
      {"dry +5", Of<GDMCDryTimeFeature>(), "printing/DryTime=+5", attr::kDryTime, 1, 5},
      {"dry 30s", Of<GDMCDryTimeFeature>(), "printing/DryTime= 30s", attr::kDryTime, 1, 10},
      {"dry 0", Of<GDMCDryTimeFeature>(), "printing/DryTime=0", attr::kDryTime, 0, kUnchanged},
      {"dry 7", Of<GDMCDryTimeFeature>(), "printing/DryTime=7", attr::kDryTime, 0, kUnchanged},
      {"dry wrapped", Of<GDMCDryTimeFeature>(), "printing/DryTime=65531", attr::kDryTime, 0, kUnchanged},
      {"scale 24", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=24", attr::kScaleChoice, 0, kUnchanged},
      {"scale 25", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=25", attr::kScaleChoice, 1, 25},
      {"scale 400", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=400", attr::kScaleChoice, 1, 400},
      {"scale 401", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=401", attr::kScaleChoice, 0, kUnchanged},
      {"scale 25+65536", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=65561", attr::kScaleChoice, 0,
       kUnchanged},
      {"scale huge", Of<GDMCScaleChoiceFeature>(), "printing/ScaleChoice=99999999999999999999", attr::kScaleChoice, 0,
       kUnchanged},
      {"copies 7", Of<GDMCCopiesFeature>(), "printing/Copies=7", attr::kCopies, 1, 7},
      {"copies 0", Of<GDMCCopiesFeature>(), "printing/Copies=0", attr::kCopies, 0, kUnchanged},
      {"copies -1", Of<GDMCCopiesFeature>(), "printing/Copies=-1", attr::kCopies, 0, kUnchanged},
      {"copies text", Of<GDMCCopiesFeature>(), "printing/Copies=many", attr::kCopies, 0, kUnchanged},
      {"memory 64", Of<GDMCMemoryFeature>(), "physical/Memory=64", attr::kMemory, 1, 64},
      {"memory wrapped", Of<GDMCMemoryFeature>(), "physical/Memory=65600", attr::kMemory, 0, kUnchanged},
      {"work space", Of<GDMCDriverWorkSpaceSettingFeature>(), "physical/DriverWorkSpaceSetting=2048",
       attr::kDriverWorkSpaceSetting, 1, 2048},
      {"large paper TRUE", Of<GDMCScaleFromLargePaperFeature>(), "physical/ScaleFromLargePaper=TRUE",
       attr::kScaleFromLargePaper, 1, 1},
      {"text as black", Of<GDMCTextAsBlackFeature>(), "printing/TextAsBlack=TRUE", attr::kTextAsBlack, 1, 1},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for every case keeps one feature's result from influencing the next, as several
    // cases share an attribute.
    tree = MakeSettingsTree();
    // Read after the tree is renewed and before the import, so a refused case is compared with the
    // value this very tree started with.
    const int16_t before = Value(c.attribute);
    EXPECT_EQ(Import(c.make, c.config + "\n"), c.result);
    EXPECT_EQ(Value(c.attribute), c.value == kUnchanged ? before : c.value);
  }
}

TEST_F(DMCFeatureTest, AChangeIsRecordedAsACopyAsANewValueOrNotAtAll) {
  // BackToFront stores 1, so the page order has to start from another value for the import to be a
  // real change.
  SetValue(attr::kPageOrder, 0);
  ASSERT_EQ(Import(Of<GDMCEdgeToEdgeFeature>(), "printing/EdgeToEdge=ON\n"), 1);
  ASSERT_EQ(Import(Of<GDMCPageOrderFeature>(), "printing/PageOrder=BackToFront\n"), 1);
  ASSERT_EQ(Import(Of<GDMCRetChoiceFeature>(), "printing/RetChoice=Dark\n"), 1);
  // Three imports succeeded but only two were recorded. RetChoice writes 3 to the tree and leaves
  // no entry, as the checks below show.
  ASSERT_EQ(changes.Count(), 2);
  EXPECT_EQ(Recorded(attr::kEdgeToEdge), 1);
  EXPECT_EQ(Recorded(attr::kPageOrder), 1);
  EXPECT_EQ(Recorded(attr::kRetChoice), kUnchanged);
  EXPECT_EQ(Value(attr::kRetChoice), 3);

  // Changing the tree after the import would also change the record if both shared one attribute
  // object.
  SetValue(attr::kEdgeToEdge, 0);
  EXPECT_EQ(Recorded(attr::kEdgeToEdge), 1) << "the record is a copy, not the tree's attribute";
}

TEST_F(DMCFeatureTest, AFeatureWithoutItsAttributeAsksTheLibraryNothing) {
  // An empty composite holds none of the attributes. The handler must look for its attribute first
  // and give up with 0 in both directions, without a library call.
  tree = std::make_unique<GAttributeComposite>(0);
  EXPECT_EQ(Import(Of<GDMCEdgeToEdgeFeature>(), "printing/EdgeToEdge=ON\n"), 0);
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCEdgeToEdgeFeature>(), exported), 0);
  EXPECT_EQ(Calls(), "");
}

// A model may keep a setting in another part than the usual one: the feature takes it there,
// and never the stored copies of the driver data (quick sets, watermarks).
TEST_F(DMCFeatureTest, ASettingKeptInAnotherPartIsTakenThereAndStoredCopiesAreLeftAlone) {
  // RemoveById hands the attribute back to the caller, so it is wrapped in a unique_ptr to be
  // deleted. From here on the printing settings have no EdgeToEdge.
  std::unique_ptr<MPersistentObject>(tree->FindById(attr::kPrintingSettings)->RemoveById(attr::kEdgeToEdge)).reset();
  auto* stored = new GAttributeComposite(0);
  stored->Add(new GValueAttribute(0, attr::kEdgeToEdge));
  // The tree now holds the composite. The bare pointer is kept for the checks below and stays
  // usable only while this tree does.
  tree->FindById(attr::kDriverData)->Add(stored);
  // The single EdgeToEdge left lies below the driver data, where the search must not go. Finding
  // it would give 1 here and overwrite a stored copy.
  EXPECT_EQ(Import(Of<GDMCEdgeToEdgeFeature>(), "printing/EdgeToEdge=ON\n"), 0);
  EXPECT_EQ(AttributeAccess::Value(stored, attr::kEdgeToEdge), 0);

  // A second attribute with the same id, this time in the document options, is one the search may
  // use. Both start at 0, so a write to the wrong one would be seen.
  auto* kept = new GValueAttribute(0, attr::kEdgeToEdge);
  tree->FindById(attr::kDocumentOptions)->Add(kept);
  EXPECT_EQ(Import(Of<GDMCEdgeToEdgeFeature>(), "printing/EdgeToEdge=ON\n"), 1);
  EXPECT_EQ(kept->Value(), 1);
  EXPECT_EQ(AttributeAccess::Value(stored, attr::kEdgeToEdge), 0);
  std::string exported;
  // The export has to make the same choice as the import: the attribute in use holds 1, the stored
  // copy still holds 0, and the word ON belongs to 1.
  EXPECT_EQ(Export(Of<GDMCEdgeToEdgeFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/EdgeToEdge=ON\n");
}

TEST_F(DMCFeatureTest, TheStraightPaperPathNeedsManualDuplex) {
  EXPECT_EQ(Import(Of<GDMCStraightPaperPathFeature>(), "printing/StraightPaperPath=ON\n"), 0);
  EXPECT_EQ(Calls(), "") << "refused before the library was asked";
  // 3 is the value that the word Enabled gives ManualDuplex on import. With it set, the
  // configuration refused above is accepted.
  SetValue(attr::kManualDuplex, 3);
  EXPECT_EQ(Import(Of<GDMCStraightPaperPathFeature>(), "printing/StraightPaperPath=ON\n"), 1);
  EXPECT_EQ(Value(attr::kStraightPaperPath), 1);
}

TEST_F(DMCFeatureTest, InstallingTray1MarksItInstalledWithoutRecording) {
  // The import succeeds and sets two attributes, kTray1 to 1 and kTray1Installed to 8, but the
  // change list stays empty. A caller cannot tell from the list that the tray was changed.
  EXPECT_EQ(Import(Of<GDMCTray1Feature>(), "physical/Tray1=Installed\n"), 1);
  EXPECT_EQ(Value(attr::kTray1), 1);
  EXPECT_EQ(Value(attr::kTray1Installed), 8);
  EXPECT_EQ(changes.Count(), 0);

  // Cleared by hand, so that the 0 after the next import shows that NotInstalled does not set the
  // mark to 8 again.
  SetValue(attr::kTray1Installed, 0);
  EXPECT_EQ(Import(Of<GDMCTray1Feature>(), "physical/Tray1=NotInstalled\n"), 1);
  EXPECT_EQ(Value(attr::kTray1Installed), 0);
}

TEST_F(DMCFeatureTest, BookletPrintingLeavesThePagesPerSheetAtOne) {
  EXPECT_EQ(Import(Of<GDMCNUpChoiceFeature>(), "printing/NUpChoice=FourUp\n"), 1);
  // The rest of the test is about taking 4 back to 1, so it makes sense only if 4 is both stored
  // and recorded first.
  ASSERT_EQ(Value(attr::kNUpChoice), 4);
  ASSERT_EQ(Recorded(attr::kNUpChoice), 4);

  // Turning booklets on reaches into another feature's attribute. Both the tree and the earlier
  // record go from 4 to 1; if the record were left alone, the change list would still carry four
  // pages per sheet.
  EXPECT_EQ(Import(Of<GDMCBookletPrintingChoiceFeature>(), "printing/BookletPrintingChoice=LeftEdge\n"), 1);
  EXPECT_EQ(Value(attr::kBookletPrintingChoice), 1);
  EXPECT_EQ(Value(attr::kNUpChoice), 1);
  EXPECT_EQ(Recorded(attr::kNUpChoice), 1) << "the change already recorded follows";

  EXPECT_EQ(Import(Of<GDMCNUpChoiceFeature>(), "printing/NUpChoice=FourUp\n"), 0);
  EXPECT_EQ(Value(attr::kNUpChoice), 1);
  // The earlier imports did ask the library, so an empty log also shows that it covers only the
  // latest import.
  EXPECT_EQ(Calls(), "") << "refused before the library was asked";
}

TEST_F(DMCFeatureTest, PagesPerSheetCarryTheirOrderAndBordersBothWays) {
  const std::string config =
      "printing/NUpChoice=SixUp\n"
      "printing/NUpChoice/NUpPageOrderChoice=DownThenLeft\n"
      "printing/NUpChoice/NUpBordersChoice=PrintBorders\n";
  EXPECT_EQ(Import(Of<GDMCNUpChoiceFeature>(), config), 1);
  EXPECT_EQ(Value(attr::kNUpChoice), 6);
  EXPECT_EQ(Value(attr::kNUpPageOrderChoice), 3);
  EXPECT_EQ(Value(attr::kNUpBordersChoice), 1);
  // The pages per sheet, their order and their borders are recorded one by one, though the import
  // returns a single 1.
  EXPECT_EQ(changes.Count(), 3);

  EXPECT_EQ(Import(Of<GDMCNUpChoiceFeature>(), "printing/NUpChoice=Seven\nprinting/NUpChoice/NUpBordersChoice=NoBorders\n"),
            1)
      << "the sub-features import even when the pages per sheet match no row, and their change counts";
  // Seven matches no row, so the 6 from the first import survives while the borders go from 1 to
  // 0.
  EXPECT_EQ(Value(attr::kNUpChoice), 6);
  EXPECT_EQ(Value(attr::kNUpBordersChoice), 0);

  std::string exported;
  EXPECT_EQ(Export(Of<GDMCNUpChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported,
            "printing/NUpChoice=SixUp\n"
            "printing/NUpChoice/NUpPageOrderChoice=DownThenLeft\n"
            "printing/NUpChoice/NUpBordersChoice=NoBorders\n");
  // With one page per sheet the order and border lines are left out, although the tree still holds
  // 3 and 0 for them.
  SetValue(attr::kNUpChoice, 1);
  EXPECT_EQ(Export(Of<GDMCNUpChoiceFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/NUpChoice=OneUp\n");
}

TEST_F(DMCFeatureTest, ResolutionCodesSetDotsBitsAndLevelAndAreFoundFromThem) {
  // Each word stands for a combination of values. The expected dots per inch apply to both
  // directions, X and Y.
  struct Case {
    const char* word;
    int16_t dotsPerInch;
    int16_t bitsPerPixel;
    int16_t level;
  };
  // The export must compare every part of the combination. BRISKO_1200 and 600dpi share 600 dots
  // and differ only in bits per pixel, while the three KALVO_1200 words differ only in the level:
  // 0, 141 or 212.
  const Case cases[] = {{"BRISKO_1200", 600, 2, 0}, {"KALVO_1200", 1200, 1, 0}, {"600dpi", 600, 1, 0},
                        {"300dpi", 300, 1, 0},      {"KALVO_1200_141", 1200, 1, 141},
                        {"KALVO_1200_212", 1200, 1, 212}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Cleared so that the level found after the import is the one this word gives, not one left by
    // the word before.
    SetValue(attr::kResolutionLevel, 0);
    EXPECT_EQ(Import(Of<GDMCResolutionFeature>(), std::string("printing/Resolution=") + c.word + "\n"), 1);
    EXPECT_EQ(Value(attr::kResolutionX), c.dotsPerInch);
    EXPECT_EQ(Value(attr::kResolutionY), c.dotsPerInch);
    EXPECT_EQ(Value(attr::kBitsPerPixel), c.bitsPerPixel);
    EXPECT_EQ(Value(attr::kResolutionLevel), c.level);
    std::string exported;
    EXPECT_EQ(Export(Of<GDMCResolutionFeature>(), exported), 1);
    EXPECT_EQ(exported, std::string("printing/Resolution=") + c.word + "\n");
  }
  // None of the six successful imports was recorded.
  EXPECT_EQ(changes.Count(), 0);
  // X becomes 450 while Y stays at 1200 from the last case, a pair that belongs to no word, so
  // nothing is exported.
  SetValue(attr::kResolutionX, 450);
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCResolutionFeature>(), exported), 0);
}

struct ExportCase {
  const char* name;
  MakeHandler make;
  int32_t attribute;
  int16_t value;
  // An empty text stands for a failed export: the loop derives the expected result, 0 or 1, from
  // it.
  std::string exported;
};

// Some features export under another path than they import from: CollationUnit writes
// CollationUnitSetting, and BinderChoice writes BindChoice. Where several words share a value the
// first one wins, so RetChoice 4 becomes ON although MaxValue also imports as 4. Fallbacks show as
// well: an unknown dry time code such as 77 gives the same 0 as code 4, and a large-paper value of
// 5 is written as FALSE.
TEST_F(DMCFeatureTest, ValuesExportTheWordOfTheirFirstRowOnTheExportPath) {
  const ExportCase cases[] = {
      {"not supported", Of<GDMCRetChoiceFeature>(), attr::kRetChoice, -1, "printing/RetChoice=NotSupported\n"},
      {"first of two", Of<GDMCRetChoiceFeature>(), attr::kRetChoice, 4, "printing/RetChoice=ON\n"},
      {"met 5", Of<GDMCMetChoiceFeature>(), attr::kMetChoice, 5, "printing/MetChoice=PageProtA4\n"},
      {"no row", Of<GDMCManualDuplexFeature>(), attr::kManualDuplex, 1, ""},
      {"mopier", Of<GDMCDeviceIsMopierFeature>(), attr::kCollationUnit, 1, "physical/DeviceIsMopier=Installed\n"},
      {"collation path", Of<GDMCCollationUnitFeature>(), attr::kCollationUnit, 1,
       "physical/CollationUnitSetting=TRUE\n"},
      {"bind path", Of<GDMCBinderChoiceFeature>(), attr::kBinderChoice, 3, "printing/BindChoice=BindStacker\n"},
      {"binder unit path", Of<GDMCBinderUnitFeature>(), attr::kBinderUnit, 1, "physical/binderunit=Installed\n"},
      {"dry code 4", Of<GDMCDryTimeFeature>(), attr::kDryTime, 4, "printing/DryTime=0\n"},
      {"dry code 1", Of<GDMCDryTimeFeature>(), attr::kDryTime, 1, "printing/DryTime=-15\n"},
      {"dry unknown", Of<GDMCDryTimeFeature>(), attr::kDryTime, 77, "printing/DryTime=0\n"},
      {"scale", Of<GDMCScaleChoiceFeature>(), attr::kScaleChoice, 150, "printing/ScaleChoice=150\n"},
      {"work space", Of<GDMCDriverWorkSpaceSettingFeature>(), attr::kDriverWorkSpaceSetting, 512,
       "physical/DriverWorkSpaceSetting=512\n"},
      {"large paper off", Of<GDMCScaleFromLargePaperFeature>(), attr::kScaleFromLargePaper, 5,
       "physical/ScaleFromLargePaper=FALSE\n"},
  };
  // The tree is shared by all cases, which works because each sets the attribute it is about to
  // export.
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetValue(c.attribute, c.value);
    std::string exported;
    EXPECT_EQ(Export(c.make, exported), c.exported.empty() ? 0 : 1);
    EXPECT_EQ(exported, c.exported);
  }
}

// The library is told to refuse what it is given. Page order and copies pass the refusal on as 0,
// while EdgeToEdge ignores it and reports 1.
TEST_F(DMCFeatureTest, AStrictExportCountsARefusedWordAsNotWritten) {
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCPageOrderFeature>(), exported, "!refuse-export\n"), 0);
  // The word was handed over before it was refused, so the text is there even though the result is
  // 0.
  EXPECT_EQ(exported, "printing/PageOrder=FrontToBack\n");
  EXPECT_EQ(Export(Of<GDMCCopiesFeature>(), exported, "!refuse-export\n"), 0);
  EXPECT_EQ(Export(Of<GDMCEdgeToEdgeFeature>(), exported, "!refuse-export\n"), 1) << "plain";
}

TEST_F(DMCFeatureTest, NumbersNeedTheLibrarysConversions) {
  MountModules("partial");
  // The same line imports with 1 in the table above, so the failure is due to the library's
  // missing function alone. The feature must give up with 0 and leave the copies at 1.
  EXPECT_EQ(Import(Of<GDMCCopiesFeature>(), "printing/Copies=7\n"), 0) << "no narrow conversion";
  EXPECT_EQ(Value(attr::kCopies), 1);
}

}  // namespace
}  // namespace dmctest
