// The option-conflict rules and the feature tips on the real document sheet: the page
// host, this module's pages from the resource module the build makes, the rules the rule
// builder installs for the Z410c model, and the common property sheet harness playing
// the user. The model's document settings do not yet hold every choice the tabs will
// offer, so each sheet gets them before it opens; a user's change is made the way a
// page routes a control's message: one change of the page, then the page's propagation
// and refresh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "ui/controls/SheetUserActions.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "pipeline/GPeripheral.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/UserActions.h"
#include "ui/controls/rules/GRuleBuilder.h"
#include "writers/WriterClassIds.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/controls/tips/GFeatureTipFeature.h"
#include "ui/utilities/ControlBitmaps.h"

namespace winnt40test {
namespace {

using Value = std::variant<int16_t, std::string>;
struct Setting {
  int32_t id;
  Value value;
};
using Settings = std::vector<Setting>;

// Pages of the Z410c document sheet.
constexpr int kFinishing = 0;
constexpr int kEffects = 1;
constexpr int kPaper = 2;

// Tip buttons.
constexpr int kDuplexTip = 3013;
constexpr int kBookletTip = 3026;
constexpr int kPagesPerSheetTip = 3018;
constexpr int kScalingTip = 6025;
constexpr int kPrintDocumentOnTip = 6026;
constexpr int kPaperSizeTip = 2024;
constexpr int kQuicksetSaveTip = 1013;

constexpr int16_t kLetter = 1;
// The Z410c's own numbers: paper sizes of its media pool, trays of its bin pool. Tray 1
// feeds every size and type; Tray 2 no envelope sizes, no labels, card or envelopes.
constexpr int16_t kEnvelopeDL = 27;  // narrower than the duplexer's smallest paper
constexpr int16_t kEnvelope10 = 20;
constexpr int16_t kLegal = 5;  // the duplexer's largest paper
constexpr int16_t kTray1 = 3;
constexpr int16_t kTray2 = 4;

// Every choice the rules read, at values that conflict with nothing.
Settings Neutral() {
  return {{attr::kDuplex, int16_t{0}},
          {attr::kPaperSize, kLetter},
          {attr::kInputBin, kTray1},
          {attr::kMediaType, std::string("Plain")},
          {attr::kFitToOtherSizeChoice, int16_t{0}},
          {attr::kTargetSizeChoice, kLetter},
          {attr::kInputBinRest, rules::kPrinterSelect},
          {attr::kMediaTypeRest, std::string("Plain")},
          {attr::kBackCoverTrayChoice, rules::kPrinterSelect},
          {attr::kBackCoverMediaTypeSetting, std::string("Plain")},
          {attr::kBackCoverChoice, int16_t{0}},
          {attr::kUseDiffFirstPageChoice, int16_t{0}},
          {attr::kScaleChoice, int16_t{100}},
          {attr::kNUpChoice, int16_t{1}},
          {attr::kBookletPrintingChoice, int16_t{0}},
          {attr::kStaplerChoice, int16_t{0}},
          {attr::kRasterizationChoice, int16_t{0}},
          {attr::kTextAsBlack, int16_t{0}},
          {attr::kPresetTTAsBitmap, int16_t{0}},
          {attr::kTTAsBitmapSetting, int16_t{0}},
          {attr::kSelectedWatermarkName, std::string()},
          {attr::kFinishingItem288, int16_t{1}},
          {attr::kJobRetentionModeChoice, int16_t{1}},
          {attr::kCleaningSupported, int16_t{0}},
          {attr::kCleaning, int16_t{0}},
          {attr::kOutputBin, int16_t{1}},
          {attr::kAutoConfigState, int16_t{1}},
          {attr::kOrientation, int16_t{0}},
          {attr::kResolutionX, int16_t{600}},
          {attr::kResolutionY, int16_t{600}}};
}

// Neutral settings with some changed (or added).
Settings With(Settings changed) {
  Settings settings = Neutral();
  for (const Setting& change : changed) {
    bool found = false;
    for (Setting& setting : settings) {
      if (setting.id == change.id) {
        setting.value = change.value;
        found = true;
      }
    }
    if (!found) settings.push_back(change);
  }
  return settings;
}

// The choices go into a composite of the document settings; those the physical settings
// already hold (the duplex unit, the hard disk) are set where they are.
void Install(MPersistentObject* settings, const Settings& values) {
  auto* choices = new GAttributeComposite(0);
  for (const Setting& setting : values) {
    if (MPersistentObject* existing = settings->FindById(setting.id); existing != nullptr) {
      if (auto* value = dynamic_cast<GValueAttribute*>(existing); value != nullptr) {
        value->SetValue(std::get<int16_t>(setting.value));
      } else {
        auto* text = dynamic_cast<GStringAttribute*>(existing);
        ASSERT_NE(text, nullptr) << setting.id;
        text->SetValue(OLCString(std::get<std::string>(setting.value).c_str()));
      }
      continue;
    }
    if (const auto* number = std::get_if<int16_t>(&setting.value)) {
      choices->Add(new GValueAttribute(*number, setting.id));
    } else {
      choices->Add(new GStringAttribute(std::get<std::string>(setting.value).c_str(), setting.id));
    }
  }
  settings->Add(choices);
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

void UserSets(OpenSheet& sheet, int page, const Settings& values) {
  sheet.UserChanges(page, [&](GAttributeView& settings) {
    for (const Setting& setting : values) {
      if (const auto* number = std::get_if<int16_t>(&setting.value)) {
        EXPECT_EQ(settings.SetValue(setting.id, *number), 1) << setting.id;
      } else {
        EXPECT_EQ(settings.SetString(setting.id, OLCString(std::get<std::string>(setting.value).c_str())), 1)
            << setting.id;
      }
    }
  });
}

// The settings' value of the id, of the kind `expected` holds.
Value Read(OpenSheet& sheet, const Setting& expected) {
  if (std::holds_alternative<int16_t>(expected.value)) return sheet.Value(expected.id);
  return sheet.Text(expected.id);
}

class OptionConflictRulesTest : public HostedSheetTest {
 protected:
  // Opens the document sheet on these settings (made ready further by `prepare`).
  void Play(const Settings& settings, const std::function<void(OpenSheet&)>& user,
            const std::function<void(SheetDescriptor&)>& prepare = {}) {
    HostedSheetTest::Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          Install(sheet.settings, settings);
          if (prepare) prepare(sheet);
        },
        user);
  }
};

// What one scenario checks once the user's change and the box are done.
struct StateCheck {
  int32_t state;
  int16_t value;
  int32_t reason;
  int16_t reasonValue;
};
struct TipCheck {
  int page;
  int tip;
  bool shown;
};
struct Scenario {
  std::string name;
  Settings before;
  int page;
  Settings change;
  // The box shown (its string's text, empty: none) and the answer given.
  std::string box;
  UINT boxType;
  int answer;
  Settings after;
  std::vector<StateCheck> states;
  std::vector<TipCheck> tips;
};

constexpr UINT kQuestion = MB_OKCANCEL | MB_ICONINFORMATION;
constexpr UINT kRefusal = MB_OK | MB_ICONINFORMATION;
const std::string kDuplexSizeText =
    "The selected paper size cannot be used with the \"Print on Both Sides\" (duplexing) feature.";
const std::string kDuplexTypeText =
    "The selected paper type cannot be used with the \"Print on Both Sides\" (duplexing) feature.";
const std::string kTrayTypeText =
    "The selected paper type cannot be used with the current tray. The paper Source setting will be changed to Tray 1.";
const std::string kTraySizeText =
    "The selected paper size cannot be used with the current tray. The paper Source setting will be changed to Tray 1.";

std::vector<Scenario> Scenarios() {
  using rules::kDuplexPair;
  return {
      {"duplex against paper size, OK switches duplex off",
       With({{attr::kDuplex, int16_t{1}}}), kPaper, {{attr::kPaperSize, kEnvelopeDL}}, kDuplexSizeText, kQuestion,
       IDOK, {{attr::kDuplex, int16_t{0}}, {attr::kPaperSize, kEnvelopeDL}},
       {{kDuplexPair.state, 1, kDuplexPair.reason, rules::kNotWithThisSize}},
       {{kFinishing, kDuplexTip, true}}},
      {"duplex against paper size, Cancel undoes the size",
       With({{attr::kDuplex, int16_t{1}}}), kPaper, {{attr::kPaperSize, kEnvelope10}}, kDuplexSizeText, kQuestion,
       IDCANCEL, {{attr::kDuplex, int16_t{1}}, {attr::kPaperSize, kLetter}},
       {{kDuplexPair.state, 0, kDuplexPair.reason, 0}},
       {{kFinishing, kDuplexTip, false}}},
      {"duplex against paper type, OK switches duplex off",
       With({{attr::kDuplex, int16_t{1}}}), kPaper, {{attr::kMediaType, std::string("Labels")}}, kDuplexTypeText,
       kQuestion, IDOK, {{attr::kDuplex, int16_t{0}}, {attr::kMediaType, std::string("Labels")}},
       {{kDuplexPair.state, 1, kDuplexPair.reason, rules::kNotWithThisType}},
       {{kFinishing, kDuplexTip, true}}},
      {"duplex against paper type, Cancel undoes the type",
       With({{attr::kDuplex, int16_t{1}}}), kPaper, {{attr::kMediaType, std::string("Transparency")}},
       kDuplexTypeText, kQuestion, IDCANCEL, {{attr::kDuplex, int16_t{1}}, {attr::kMediaType, std::string("Plain")}},
       {{kDuplexPair.state, 0, kDuplexPair.reason, 0}},
       {}},
      {"the duplexer's largest paper: no box",
       With({{attr::kDuplex, int16_t{1}}}), kPaper, {{attr::kPaperSize, kLegal}}, "", 0, 0,
       {{attr::kDuplex, int16_t{1}}, {attr::kPaperSize, kLegal}},
       {{kDuplexPair.state, 0, kDuplexPair.reason, 0}},
       {{kFinishing, kDuplexTip, false}}},
      {"labels chosen for Tray 2: OK moves it to Tray 1",
       With({{attr::kInputBin, kTray2}}), kPaper, {{attr::kMediaType, std::string("Labels")}}, kTrayTypeText,
       kQuestion, IDOK, {{attr::kInputBin, kTray1}, {attr::kMediaType, std::string("Labels")}},
       {},
       {}},
      {"card chosen for Tray 2, Cancel keeps the tray and the old type",
       With({{attr::kInputBin, kTray2}}), kPaper, {{attr::kMediaType, std::string("Cardstock")}},
       kTrayTypeText, kQuestion, IDCANCEL, {{attr::kInputBin, kTray2}, {attr::kMediaType, std::string("Plain")}},
       {},
       {}},
      {"Tray 2 chosen for labels is refused",
       With({{attr::kMediaType, std::string("Labels")}}), kPaper, {{attr::kInputBin, kTray2}},
       "The selected tray cannot be used with the current paper type.", kRefusal, IDOK,
       {{attr::kInputBin, kTray1}, {attr::kMediaType, std::string("Labels")}},
       {},
       {}},
      {"Tray 2 chosen for an envelope size is refused",
       With({{attr::kPaperSize, kEnvelope10}}), kPaper, {{attr::kInputBin, kTray2}},
       "The selected tray cannot be used with the current paper size.", kRefusal, IDOK,
       {{attr::kInputBin, kTray1}, {attr::kPaperSize, kEnvelope10}},
       {},
       {}},
      {"an envelope size chosen for Tray 2: OK moves it to Tray 1",
       With({{attr::kInputBin, kTray2}}), kPaper, {{attr::kPaperSize, kEnvelopeDL}}, kTraySizeText, kQuestion, IDOK,
       {{attr::kInputBin, kTray1}, {attr::kPaperSize, kEnvelopeDL}},
       {},
       {}},
      {"booklet needs full scale: switched off, duplex plain, both tips",
       With({{attr::kDuplex, int16_t{1}}, {attr::kBookletPrintingChoice, int16_t{1}}}), kEffects,
       {{attr::kScaleChoice, int16_t{50}}}, "", 0, 0,
       {{attr::kBookletPrintingChoice, int16_t{0}}, {attr::kDuplex, int16_t{2}}, {attr::kFinishingItem288, int16_t{0}}},
       {{rules::kBookletPair.state, 1, rules::kBookletPair.reason, rules::kNeedsFullScale},
        {rules::kPagesPerSheetPair.state, 1, rules::kPagesPerSheetPair.reason, rules::kNeedsFullScale}},
       {{kFinishing, kBookletTip, true}, {kFinishing, kPagesPerSheetTip, true}}},
      {"booklet while duplex is off: disabled without a tip",
       Neutral(), kFinishing, {{attr::kOutputBin, int16_t{2}}}, "", 0, 0,
       {},
       {{rules::kBookletPair.state, 1, rules::kBookletPair.reason, rules::kUnavailableWithoutTip}},
       {{kFinishing, kBookletTip, false}}},
      {"several pages per sheet lock scaling and Print Document On",
       Neutral(), kFinishing, {{attr::kNUpChoice, int16_t{4}}}, "", 0, 0,
       {},
       {{rules::kScalingPair.state, 1, rules::kScalingPair.reason, rules::kNeedsOnePagePerSheet},
        {rules::kPrintDocumentOnPair.state, 1, rules::kPrintDocumentOnPair.reason, rules::kNeedsOnePagePerSheet},
        {rules::kTrueTypeBitmapPair.state, 0, rules::kTrueTypeBitmapPair.reason, 0}},
       {{kEffects, kScalingTip, true}, {kEffects, kPrintDocumentOnTip, true}}},
      {"fitting to another size: a notice beside the paper size, Pages per Sheet locked",
       Neutral(), kEffects, {{attr::kFitToOtherSizeChoice, int16_t{1}}, {attr::kTargetSizeChoice, int16_t{9}}}, "",
       0, 0,
       {},
       {{rules::kPaperSizeNoticePair.state, 1, rules::kPaperSizeNoticePair.reason, rules::kPrintedOnOtherSize},
        {rules::kPagesPerSheetPair.state, 1, rules::kPagesPerSheetPair.reason, rules::kNeedsNoPrintDocumentOn}},
       {{kPaper, kPaperSizeTip, true}}},
      {"cleaning without a hard disk: Cancel undoes, the rule still keeps it off",
       Neutral(), kFinishing, {{attr::kCleaningSupported, int16_t{1}}},
       "To use this feature, install a hard disk in the printer (see the \"Configure\" tab).", kQuestion, IDCANCEL,
       {{attr::kCleaningSupported, int16_t{0}}},
       {{rules::kCleaningSupportedPair.state, 1, rules::kCleaningSupportedPair.reason, rules::kNeedsHardDiskForCleaning}},
       {}},
      {"the hard disk taken out: no job kept, memory and disk wanted",
       With({{attr::kPrinterHardDisk, int16_t{1}}}), kFinishing, {{attr::kPrinterHardDisk, int16_t{0}}}, "", 0, 0,
       {{attr::kJobRetentionModeChoice, int16_t{0}}},
       {{rules::kJobStorageMemoryPair.state, 1, rules::kJobStorageMemoryPair.reason, rules::kNeedsMemoryAndDisk}},
       {}},
  };
}

TEST_F(OptionConflictRulesTest, ScenariosOnTheDocumentSheet) {
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.name);
    const size_t before = Boxes().Shown().size();
    Play(scenario.before, [&](OpenSheet& sheet) {
      if (!scenario.box.empty()) Boxes().Expect(scenario.answer);
      UserSets(sheet, scenario.page, scenario.change);
      const std::vector<plat::MessageBoxRecord> shown = Boxes().Shown();
      ASSERT_EQ(shown.size(), before + (scenario.box.empty() ? 0 : 1));
      if (!scenario.box.empty()) {
        EXPECT_EQ(Narrow(shown.back().text), scenario.box);
        EXPECT_EQ(shown.back().caption, u"Incompatible Options");
        EXPECT_EQ(shown.back().type, scenario.boxType);
      }
      for (const Setting& expected : scenario.after) {
        EXPECT_EQ(Read(sheet, expected), expected.value) << "attribute " << expected.id;
      }
      for (const StateCheck& check : scenario.states) {
        EXPECT_EQ(sheet.State(check.state), check.value) << std::hex << check.state;
        EXPECT_EQ(sheet.State(check.reason), check.reasonValue) << std::hex << check.reason;
      }
      for (const TipCheck& tip : scenario.tips) EXPECT_EQ(sheet.TipShown(tip.page, tip.tip), tip.shown) << tip.tip;
    });
  }
}

// Print on Both Sides stays on for every paper of the model within its duplex size limits
// (A5 up to Legal) and asks for any other.
TEST_F(OptionConflictRulesTest, DuplexIsKeptForEveryPaperWithinTheDuplexLimits) {
  const struct {
    const char* name;
    int16_t size;
    bool duplexes;
  } papers[] = {{"Letter", 1, true},        {"Legal", 5, true},        {"Executive", 7, true},
                {"A4", 9, true},            {"A5", 11, true},          {"B5 (JIS)", 13, true},
                {"Envelope #10", 20, false}, {"Envelope DL", 27, false}, {"Envelope C5", 28, true},
                {"Envelope Monarch", 37, false}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(paper.name);
    const size_t before = Boxes().Shown().size();
    Play(With({{attr::kDuplex, int16_t{1}}}), [&](OpenSheet& sheet) {
      if (!paper.duplexes) Boxes().Expect(IDOK);
      UserSets(sheet, kPaper, {{attr::kPaperSize, paper.size}});
      EXPECT_EQ(Boxes().Shown().size(), before + (paper.duplexes ? 0 : 1));
      EXPECT_EQ(Read(sheet, {attr::kDuplex, int16_t{0}}), Value(static_cast<int16_t>(paper.duplexes ? 1 : 0)));
      EXPECT_EQ(sheet.State(rules::kDuplexPair.reason), paper.duplexes ? 0 : rules::kNotWithThisSize);
    });
  }
}

// Opening the sheet runs a forced propagation: conflicts already in the settings are
// resolved as OK would resolve them, without a box (no user action to undo).
TEST_F(OptionConflictRulesTest, OpeningTheSheetResolvesConflictsSilently) {
  Play(With({{attr::kDuplex, int16_t{1}}, {attr::kPaperSize, kEnvelopeDL}, {attr::kCleaningSupported, int16_t{1}}}),
       [&](OpenSheet& sheet) {
         EXPECT_TRUE(Boxes().Shown().empty());
         EXPECT_EQ(Read(sheet, {attr::kDuplex, int16_t{0}}), Value(int16_t{0}));
         EXPECT_EQ(Read(sheet, {attr::kCleaningSupported, int16_t{0}}), Value(int16_t{0}));
         EXPECT_EQ(sheet.State(rules::kDuplexPair.reason), rules::kNotWithThisSize);
         EXPECT_TRUE(sheet.TipShown(kFinishing, kDuplexTip));
       });
}

// Without a duplex unit Print on Both Sides and its tip are hidden, and booklet printing
// is switched off and hidden without a tip.
TEST_F(OptionConflictRulesTest, WithoutADuplexUnitDuplexAndBookletAreHidden) {
  Play(With({{attr::kDuplexUnit, int16_t{0}}, {attr::kDuplex, int16_t{1}}, {attr::kBookletPrintingChoice, int16_t{1}}}),
       [&](OpenSheet& sheet) {
         EXPECT_EQ(sheet.State(rules::kDuplexPair.state), 2);
         EXPECT_EQ(sheet.State(rules::kDuplexPair.reason), 0);
         EXPECT_EQ(sheet.State(rules::kBookletPair.state), 2);
         EXPECT_EQ(Read(sheet, {attr::kBookletPrintingChoice, int16_t{0}}), Value(int16_t{0}));
         EXPECT_EQ(Read(sheet, {attr::kDuplex, int16_t{0}}), Value(int16_t{2}));
         EXPECT_FALSE(sheet.TipShown(kFinishing, kDuplexTip));
         EXPECT_FALSE(sheet.TipShown(kFinishing, kBookletTip));
       });
}

// A printer without a duplex unit that prints both sides by hand offers Print on Both Sides,
// and its manual duplex (an installed option) stays on whatever the paper.
TEST_F(OptionConflictRulesTest, ManualDuplexWithoutADuplexUnitKeepsDuplexOffered) {
  Play(With({{attr::kDuplexUnit, int16_t{0}}, {attr::kManualDuplex, int16_t{3}}, {attr::kDuplex, int16_t{1}}}),
       [&](OpenSheet& sheet) {
         EXPECT_NE(sheet.State(rules::kDuplexPair.state), 2);
         EXPECT_EQ(Read(sheet, {attr::kDuplex, int16_t{0}}), Value(int16_t{1}));
         EXPECT_EQ(Read(sheet, {attr::kManualDuplex, int16_t{0}}), Value(int16_t{3}));
       });
}

// The form-to-tray table: with only default entries nothing changes; with a real
// assignment the printer picks every source, and size and type follow the table.
TEST_F(OptionConflictRulesTest, FormToTrayAssignmentsTakeOverTheSourcesSizeAndType) {
  for (bool assigned : {false, true}) {
    SCOPED_TRACE(assigned ? "assigned" : "defaults only");
    auto addTable = [&](SheetDescriptor& sheet) {
      GFormToTrayDatabase database(attr::kFormToTrayTable);  // in place of the model's empty table
      database.AssignToTray(kTray2, assigned ? kLetter : GFormToTrayDatabase::kDefaultForm,
                            assigned ? 11102 : GFormToTrayDatabase::kDefaultMediaType);
      ASSERT_TRUE(sheet.settings->ReplaceById(attr::kFormToTrayTable, &database));
    };
    const Settings settings = With({{attr::kUseDiffFirstPageChoice, int16_t{1}}, {attr::kInputBinRest, kTray2},
                                    {attr::kIncludeTypesInSourceList, int16_t{1}}});
    Play(
        settings,
        [&](OpenSheet& sheet) {
          EXPECT_EQ(Read(sheet, {attr::kInputBin, int16_t{0}}), Value(assigned ? rules::kPrinterSelect : kTray1));
          EXPECT_EQ(Read(sheet, {attr::kInputBinRest, int16_t{0}}), Value(assigned ? rules::kPrinterSelect : kTray2));
          EXPECT_EQ(sheet.State(rules::kSourceState), assigned ? 1 : 0);
          EXPECT_EQ(sheet.State(rules::kOtherPagesSourceState), assigned ? 1 : 0);
          EXPECT_EQ(Read(sheet, {attr::kIncludeTypesInSourceList, int16_t{0}}), Value(static_cast<int16_t>(assigned ? 0 : 1)));
          EXPECT_EQ(sheet.State(rules::kFormTrayAssignmentPair.reason),
                    assigned ? rules::kNeedsNoFormAssignments : 0);

          UserSets(sheet, kPaper, {{attr::kPaperSize, int16_t{9}}, {attr::kMediaType, std::string("Labels")}});
          EXPECT_EQ(Read(sheet, {attr::kPaperSize, int16_t{0}}), Value(assigned ? kLetter : int16_t{9}));
          EXPECT_EQ(Read(sheet, {attr::kMediaType, std::string()}), Value(std::string(assigned ? "" : "Labels")));
          UserSets(sheet, kPaper, {{attr::kMediaType, std::string("Plain")}});
          EXPECT_EQ(Read(sheet, {attr::kMediaType, std::string()}), Value(std::string("Plain")));
          EXPECT_TRUE(Boxes().Shown().empty());
        },
        addTable);
  }
}

// A paper larger than the printer's custom sizes can only be printed fitted to another
// size: Print Document On is always on, and its tip says so.
TEST_F(OptionConflictRulesTest, APaperOutsideTheCustomLimitsKeepsPrintDocumentOn) {
  constexpr int16_t kTabloid = 3;
  auto addTabloid = [](SheetDescriptor& sheet) {
    MPersistentObject* pool = sheet.model->GetAttributes()->FindById(attr::kMediaPool);
    ASSERT_NE(pool, nullptr);
    pool->Add(new GMedia("Tabloid", GPoint(6600, 10200), GPoint(6400, 10000), GPoint(100, 100), 0, kTabloid, 600,
                         600, attr::kMedia, 0, nullptr, "Plain"));
    // The spooler's form 3 stands for it, so the Paper tab offers it.
    ASSERT_TRUE(sheet.driver->GetPaperMappings()->AddUniquePdlId(new GResourceMapping(0, kTabloid, kTabloid, 0)));
  };
  // Sizes beyond the custom limits are offered only to a printer that scales from them.
  Play(
      With({{attr::kScaleFromLargePaper, int16_t{1}}}),
      [&](OpenSheet& sheet) {
        EXPECT_EQ(sheet.State(rules::kPrintDocumentOnPair.state), 0);
        UserSets(sheet, kPaper, {{attr::kPaperSize, kTabloid}});
        EXPECT_EQ(sheet.State(rules::kPrintDocumentOnPair.state), 1);
        EXPECT_EQ(sheet.State(rules::kPrintDocumentOnPair.reason), rules::kAlwaysWithThisSize);
        EXPECT_TRUE(sheet.TipShown(kEffects, kPrintDocumentOnTip));
      },
      addTabloid);
}

// A click on a tip shows the reason's text under "Feature Tip"; a user without
// permission sees no tip at all, whatever the rules write.
TEST_F(OptionConflictRulesTest, TipsExplainTheirReasonAndHideWithoutPermission) {
  const Settings locked = With({{attr::kNUpChoice, int16_t{4}}});
  Play(locked, [&](OpenSheet& sheet) {
    HWND effects = sheet.Show(kEffects);
    ASSERT_TRUE(plat::ui::Visible(effects, kScalingTip));
    Boxes().Expect(IDOK);
    ASSERT_TRUE(plat::ui::Click(effects, kScalingTip));
    ASSERT_EQ(Boxes().Shown().size(), 1u);
    EXPECT_EQ(Narrow(Boxes().Shown()[0].text),
              "To use this feature, set \"Pages Per Sheet\" to 1 (see \"Finishing\" tab).");
    EXPECT_EQ(Boxes().Shown()[0].caption, u"Feature Tip");
    EXPECT_EQ(Boxes().Shown()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_FALSE(sheet.TipShown(kFinishing, kQuicksetSaveTip));
    // Both styles' images, normal and pressed, are in the resource module.
    for (UINT bitmap : {11280u, 11281u, 11282u, 11283u}) {
      RECT bounds{};
      GetBitmapRect(bitmap, bounds);
      EXPECT_EQ(bounds.right, 25) << bitmap;
      EXPECT_EQ(bounds.bottom, 19) << bitmap;
    }
  });
  Play(locked,
       [&](OpenSheet& sheet) {
         EXPECT_EQ(sheet.State(rules::kScalingPair.state), 1);
         EXPECT_EQ(sheet.State(rules::kQuicksetPermissionPair.reason), rules::kNoSystemPermission);
         for (auto [page, tip] : {std::pair{kEffects, kScalingTip}, std::pair{kEffects, kPrintDocumentOnTip},
                                  std::pair{kFinishing, kQuicksetSaveTip}}) {
           EXPECT_FALSE(sheet.TipShown(page, tip)) << tip;
         }
       },
       [](SheetDescriptor& sheet) { sheet.pageGroups |= SheetDescriptor::kNoPermission; });
}

// A tip is shown for a disabled feature unless its reason marks it as having no tip, and
// otherwise only for a notice; a disabled feature without a reason still shows its tip.
TEST_F(OptionConflictRulesTest, ATipFollowsTheStateAndReasonItReads) {
  struct Case {
    int16_t state;
    int16_t reason;
    int16_t shown;  // the tip's state: 0 shown, 2 hidden
  };
  constexpr int32_t kState = 0x40000300;
  constexpr int32_t kReason = 0x40000301;
  const Case cases[] = {{1, rules::kNotWithThisSize, 0}, {1, rules::kUnavailableWithoutTip, 2}, {1, 0, 0},
                        {0, rules::kPrintedOnOtherSize, 0}, {2, rules::kPrintedOnOtherSize, 0},
                        {2, rules::kNotWithThisSize, 2},    {0, 0, 2},
                        {0, 5299, 2},                        {0, 5399, 0}};
  Play(Neutral(), [&](OpenSheet& sheet) {
    GFeatureTipFeature tip(&sheet.Context(), kState, kReason);
    EXPECT_EQ(tip.GetState(), 2) << "nothing written";
    for (const Case& c : cases) {
      GAttributeView state = sheet.Context().StateView();
      ASSERT_EQ(state.SetValue(kState, c.state), 1);
      ASSERT_EQ(state.SetValue(kReason, c.reason), 1);
      EXPECT_EQ(tip.GetState(), c.shown) << c.state << " " << c.reason;
    }
  });
}

// A rule that writes a value back and forth forever: the change ends after 101 rounds,
// the sheet answers the next change, and the value is what the last round wrote.
TEST_F(OptionConflictRulesTest, ARuleThatNeverSettlesEndsThePropagationCleanly) {
  class Toggle : public GConstraintRule {
   public:
    explicit Toggle(GUIContext* context) : GConstraintRule(context) {}
    void Apply(const GChangeList& changes, int) override {
      if (Contains(changes, attr::kStaplerChoice)) {
        ++rounds;
        SetSetting(attr::kStaplerChoice, Setting(attr::kStaplerChoice) == 0 ? 1 : 0);
      }
    }
    int rounds = 0;
  };
  Play(Neutral(), [&](OpenSheet& sheet) {
    auto rule = std::make_unique<Toggle>(&sheet.Context());
    Toggle& toggle = *rule;
    sheet.Context().AddRule(std::move(rule));
    UserSets(sheet, kFinishing, {{attr::kStaplerChoice, int16_t{1}}});
    EXPECT_EQ(toggle.rounds, 101);
    // Round 101 wrote 0 (odd rounds write 0 after the user's 1).
    EXPECT_EQ(Read(sheet, {attr::kStaplerChoice, int16_t{0}}), Value(int16_t{0}));
    UserSets(sheet, kFinishing, {{attr::kOutputBin, int16_t{2}}});
    EXPECT_EQ(toggle.rounds, 101);
  });
}

// A writer the rule builder takes for a PCL 5 device.
class Pcl5Writer : public GAttributeComposite {
 public:
  Pcl5Writer() : GAttributeComposite(0) {}
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == writers::kPcl5WriterClassId || GAttributeComposite::IsDerivedFrom(classId);
  }
};

// The colour rule of a PCL 5 writer: a raster mode with a layout that reshapes the page
// goes back to Auto; the page raster mode excludes text as black, and the three tips
// show why. Only a PCL 5 writer gets the rule.
TEST_F(OptionConflictRulesTest, TheColourRuleGuardsTheRasterModesOfAPcl5Writer) {
  Play(With({{attr::kRasterizationChoice, int16_t{3}}, {attr::kTextAsBlack, int16_t{1}}}), [&](OpenSheet& sheet) {
    EXPECT_EQ(sheet.State(rules::kPageRasterPair.state), -1);  // the Z410c's writer is no PCL 5 writer
    GUIContext& context = sheet.Context();
    GRuleBuilder::AddRules(context, nullptr);
    context.PropagateChanges(1);
    EXPECT_EQ(sheet.State(rules::kPageRasterPair.state), -1);
    const Pcl5Writer writer;
    GRuleBuilder::AddRules(context, &writer);
    context.PropagateChanges(1);
    EXPECT_EQ(Read(sheet, {attr::kTextAsBlack, int16_t{0}}), Value(int16_t{0}));
    EXPECT_EQ(sheet.State(rules::kPageRasterPair.state), 1);
    for (int32_t reason : {rules::kTextAsBlackPair.reason, rules::kGraphicsRasterPair.reason,
                           rules::kPageRasterPair.reason}) {
      EXPECT_EQ(sheet.State(reason), rules::kColourNeedsNoPageRaster);
    }
    UserSets(sheet, kFinishing, {{attr::kNUpChoice, int16_t{4}}});
    EXPECT_EQ(Read(sheet, {attr::kRasterizationChoice, int16_t{0}}), Value(int16_t{0}));
    EXPECT_EQ(sheet.State(rules::kTextAsBlackPair.reason), rules::kColourNeedsOnePagePerSheet);
    EXPECT_EQ(sheet.State(rules::kGraphicsRasterPair.state), 1);
    EXPECT_TRUE(Boxes().Shown().empty());
  });
}

}  // namespace
}  // namespace winnt40test
