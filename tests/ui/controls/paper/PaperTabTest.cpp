// The Paper tab on the real document sheet: the page host, this module's pages from the
// resource module the build makes and the common property sheet harness playing the
// user through the page's own controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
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
#include "platform/registry/RegistryApi.h"
#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "ui/controls/rules/RuleReasons.h"

namespace winnt40test {
namespace {

using Choice = std::pair<int32_t, std::variant<int16_t, std::string>>;

// Counted from zero, so Paper is the third tab of the sheet. This is not the tab inside the page,
// which rules::kPaperTabPage holds as 0 for First Page, 1 for Other Pages and 2 for Back Cover.
constexpr int kPaperTabPage = 2;  // Finishing, Effects, Paper, ...

// Dialog control ids on the Paper page. GetDlgItem and the plat::ui helpers find the controls by
// these numbers, so they must agree with the dialog resource.
constexpr int kDiffFirstPage = 2022;
constexpr int kSizeText = 2014;
constexpr int kSizeList = 2015;
constexpr int kCustomSizeButton = 2016;
constexpr int kSourceList = 2020;
constexpr int kTabs = 2010;
constexpr int kNoBackCover = 2056;
constexpr int kAlternateSource = 2058;
constexpr int kOtherPagesNote = 2059;
constexpr int kBlankPageNote = 2060;

// Numbers as the settings store them, not positions in the lists. The source numbers also differ
// from their labels: 3 shows as "Tray 1" and 4 as "Tray 2".
constexpr int16_t kLetterSize = 1;
constexpr int16_t kTabloid = 3;
constexpr int16_t kA4Size = 9;
constexpr int16_t kTray1Source = 3;
constexpr int16_t kTray2Source = 4;

// The document choices the Paper tab edits, set where the settings hold them and added
// otherwise.
void SetChoices(MPersistentObject* settings, const std::vector<Choice>& choices) {
  // The alternative the variant holds picks the SetChoice overload. get_if gives null for a
  // string, so std::get in the else branch cannot throw.
  for (const auto& [id, value] : choices) {
    if (const auto* number = std::get_if<int16_t>(&value)) {
      SetChoice(*settings, id, *number);
    } else {
      SetChoice(*settings, id, std::get<std::string>(value));
    }
  }
}

// The common starting point: Letter, plain paper, one page per sheet, no different first page. The
// first page, other pages and back cover all start at Tray 2, so a test that picks Tray 1 sees
// which of them changed. The value types are spelled out because a bare 0 is an int, and also a
// null pointer constant that std::string's constructor would accept.
std::vector<Choice> PaperChoices() {
  return {{attr::kPaperSize, kLetterSize},
          {attr::kInputBin, kTray2Source},
          {attr::kInputBinRest, kTray2Source},
          {attr::kMediaType, std::string("Plain")},
          {attr::kMediaTypeRest, std::string("Plain")},
          {attr::kUseDiffFirstPageChoice, int16_t{0}},
          {attr::kBackCoverChoice, int16_t{0}},
          {attr::kBackCoverTrayChoice, kTray2Source},
          {attr::kBackCoverMediaTypeSetting, std::string("Plain")},
          {attr::kDiffFirstPageTab, int16_t{3}},
          {attr::kTargetSizeChoice, kLetterSize},
          {attr::kFitToOtherSizeChoice, int16_t{0}},
          {attr::kNUpChoice, int16_t{1}},
          {attr::kScaleChoice, int16_t{100}},
          {attr::kBookletPrintingChoice, int16_t{0}},
          {attr::kMeasurementUnits, int16_t{0}},
          {attr::kDuplex, int16_t{0}},
          {attr::kMediaTypeFirst, int16_t{0}}};
}

// Overlays changes on PaperChoices by id. With({{kNUpChoice, 2}, {kScaleFromLargePaper, 1}}) turns
// the stored 1 page per sheet into 2 and appends the second entry, which the common list lacks. If
// an id is given twice, the later value wins, even for an appended one, since the search also
// covers entries added by earlier rounds.
std::vector<Choice> With(std::vector<Choice> changes) {
  std::vector<Choice> choices = PaperChoices();
  for (Choice& change : changes) {
    bool replaced = false;
    for (Choice& choice : choices) {
      if (choice.first == change.first) {
        choice.second = change.second;
        replaced = true;
      }
    }
    // The change is moved from here only when nothing matched; a match has already copied its
    // value above.
    if (!replaced) choices.push_back(std::move(change));
  }
  return choices;
}

// The centre of a control in its dialog's client coordinates.
POINT ControlCentre(HWND dialog, int id) {
  // GetWindowRect answers in screen coordinates, while a mouse message to the dialog carries
  // client ones, hence the conversion at the end. The id must name a control of this dialog.
  RECT rect{};
  HWND control = GetDlgItem(dialog, id);
  GetWindowRect(control, &rect);
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ScreenToClient(dialog, &centre);
  return centre;
}

// A click on a static control, which the page hears as a mouse button going down over it.
void ClickStatic(HWND page, int id) {
  // The message goes to the page, not to the control, so the position alone tells the page what
  // was hit. The 1 is MK_LBUTTON, the button held down.
  const POINT at = ControlCentre(page, id);
  (void)SendMessageW(page, WM_LBUTTONDOWN, 1, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  // Gives messages posted by the click their turn before the caller reads the page.
  plat::ui::Pump();
}

// Moves the page tabs one to the right or left with the arrow keys.
void ArrowOnTabs(HWND page, UINT key) {
  // The focus comes first because an arrow key acts on the control that has it. The ASSERT leaves
  // just this helper, not the test, so callers check rules::kPaperTabPage afterwards.
  SetFocus(GetDlgItem(page, kTabs));
  ASSERT_TRUE(plat::ui::PressKey(page, key));
}

class PaperTabTest : public HostedSheetTest {
 protected:
  // Applies the choices first and `prepare` second, so `prepare` can build on them or override
  // them. The user callback then gets the sheet with the Paper page already shown.
  void Open(const std::vector<Choice>& choices, const std::function<void(OpenSheet&, HWND page)>& user,
            const std::function<void(SheetDescriptor&)>& prepare = {}) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          SetChoices(sheet.settings, choices);
          if (prepare) prepare(sheet);
        },
        [&](OpenSheet& sheet) { user(sheet, sheet.Show(kPaperTabPage)); });
  }
};

TEST_F(PaperTabTest, TheSizeAndSourceListsOfferWhatThePrinterFeeds) {
  // The papers the printer answers for DC_PAPERNAMES, 64 characters a name.
  constexpr size_t kNameLength = 64;
  HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
  // The first call passes no buffer and returns the number of names, which sizes the buffer for
  // the second. Three names would need 3 * 64 = 192 characters.
  std::vector<char16_t> names(driver_->DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, nullptr, nullptr) * kNameLength);
  (void)driver_->DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, names.data(), nullptr);
  std::vector<std::u16string> papers;
  // Each name fills a fixed slot, so the third starts at 128. A name of the full 64 characters has
  // no terminating zero; the search then stops at the end of the slot instead of running into the
  // next name.
  for (size_t at = 0; at < names.size(); at += kNameLength) {
    papers.emplace_back(names.data() + at, std::find(names.data() + at, names.data() + at + kNameLength, u'\0'));
  }
  // The custom size is the Custom... button's, not an entry of the list.
  papers.erase(std::remove(papers.begin(), papers.end(), u"Custom Size"), papers.end());
  // Without this an empty answer from the driver would match an empty list on the page.
  ASSERT_FALSE(papers.empty());
  Open(PaperChoices(), [&](OpenSheet& sheet, HWND page) {
    std::vector<std::u16string> sizes = plat::ui::Items(page, kSizeList);
    std::vector<std::u16string> offered = papers;
    // Both sides are sorted because the comparison is about which papers are offered, not their
    // order. The list is read again below, since the check that Letter comes first needs the
    // page's own order.
    std::sort(sizes.begin(), sizes.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(sizes, offered) << "the papers the printer offers, and no other";
    sizes = plat::ui::Items(page, kSizeList);
    EXPECT_EQ(sizes.front(), u"Letter");
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), u"A4"), sizes.end());
    EXPECT_EQ(plat::ui::Text(page, kSizeList), u"Letter");
    EXPECT_EQ(plat::ui::Items(page, kSourceList), (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Tray 2"}))
        << "automatic selection and the installed input trays";
    EXPECT_EQ(plat::ui::Text(page, kSourceList), u"Tray 2");

    ASSERT_TRUE(plat::ui::Select(page, kSizeList, u"A4"));
    EXPECT_EQ(sheet.Value(attr::kPaperSize), kA4Size);
    EXPECT_EQ(plat::ui::Text(page, kSizeText), u"210 by 297 mm.");
    ASSERT_TRUE(plat::ui::Select(page, kSizeList, u"Letter"));
    // With the different first page off, one selection writes three sources. Each was Tray 2
    // before, so the three checks prove three separate writes.
    ASSERT_TRUE(plat::ui::Select(page, kSourceList, u"Tray 1"));
    EXPECT_EQ(sheet.Value(attr::kInputBin), kTray1Source);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kTray1Source) << "the same paper for every page";
    EXPECT_EQ(sheet.Value(attr::kBackCoverTrayChoice), kTray1Source);
    EXPECT_TRUE(Boxes().Shown().empty());
  });
}

// With a different first page the tabs are First Page, Other Pages and Back Cover: the
// size belongs to the first page, the source to the tab shown, and the back cover's
// source can be chosen only with an alternate source. Unchecking brings back one tab.
TEST_F(PaperTabTest, TheTabsSplitFirstPageOtherPagesAndBackCover) {
  Open(PaperChoices(), [](OpenSheet& sheet, HWND page) {
    EXPECT_FALSE(plat::ui::Visible(page, kNoBackCover));
    ASSERT_TRUE(plat::ui::Check(page, kDiffFirstPage, true));
    EXPECT_EQ(sheet.Value(attr::kUseDiffFirstPageChoice), 1);

    // The first press moves from tab 0 to tab 1. The size controls are disabled here because the
    // size is chosen on the first tab.
    ArrowOnTabs(page, VK_RIGHT);
    EXPECT_EQ(sheet.State(rules::kPaperTabPage), 1) << "Other Pages";
    EXPECT_FALSE(plat::ui::Enabled(page, kSizeList));
    EXPECT_FALSE(plat::ui::Enabled(page, kCustomSizeButton));
    EXPECT_TRUE(plat::ui::Visible(page, kOtherPagesNote));
    ASSERT_TRUE(plat::ui::Select(page, kSourceList, u"Tray 1"));
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kTray1Source);
    EXPECT_EQ(sheet.Value(attr::kInputBin), kTray2Source) << "the first page keeps its source";

    ArrowOnTabs(page, VK_RIGHT);
    EXPECT_EQ(sheet.State(rules::kPaperTabPage), 2) << "Back Cover";
    EXPECT_TRUE(plat::ui::Visible(page, kNoBackCover));
    EXPECT_TRUE(plat::ui::Visible(page, kBlankPageNote));
    EXPECT_FALSE(plat::ui::Enabled(page, kSourceList)) << "no alternate source yet";
    // Stores 2, the alternate source, which is what makes the source list usable on this tab; 0 is
    // no back cover.
    ASSERT_TRUE(plat::ui::Click(page, kAlternateSource));
    EXPECT_EQ(sheet.Value(attr::kBackCoverChoice), 2);
    ASSERT_TRUE(plat::ui::Select(page, kSourceList, u"Tray 1"));
    EXPECT_EQ(sheet.Value(attr::kBackCoverTrayChoice), kTray1Source);
    ArrowOnTabs(page, VK_RIGHT);
    EXPECT_EQ(sheet.State(rules::kPaperTabPage), 2) << "no tab beyond the last";

    // Unchecked while Back Cover is showing, so the page must also leave a tab that is going away.
    // Other pages and back cover were both moved to Tray 1 above, so finding Tray 2 in them shows
    // that the first page's source was copied over.
    ASSERT_TRUE(plat::ui::Check(page, kDiffFirstPage, false));
    EXPECT_EQ(sheet.State(rules::kPaperTabPage), 0);
    EXPECT_EQ(sheet.Value(attr::kBackCoverChoice), 0);
    EXPECT_EQ(sheet.Value(attr::kBackCoverTrayChoice), kTray2Source) << "the first page's source again";
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kTray2Source);
    EXPECT_FALSE(plat::ui::Visible(page, kNoBackCover));
    EXPECT_TRUE(plat::ui::Enabled(page, kSizeList));
  });
}

// With the first page's own controls hidden on the other tabs (MediaTypeFirst), Other
// Pages shows only the source and its note.
TEST_F(PaperTabTest, TheOtherTabsCanHideTheFirstPagesControls) {
  Open(With({{attr::kUseDiffFirstPageChoice, int16_t{1}}, {attr::kMediaTypeFirst, int16_t{1}}}),
       [](OpenSheet& sheet, HWND page) {
         // Seen on the first tab before moving, so the hiding below is known to come from the
         // change of tab.
         EXPECT_TRUE(plat::ui::Visible(page, kSizeList));
         ArrowOnTabs(page, VK_RIGHT);
         // If the arrow key had not moved the tab, the checks below would describe the wrong one,
         // so the test stops here.
         ASSERT_EQ(sheet.State(rules::kPaperTabPage), 1);
         for (int hidden : {kSizeList, kSizeText, kCustomSizeButton, kDiffFirstPage}) {
           EXPECT_FALSE(plat::ui::Visible(page, hidden)) << hidden;
         }
         EXPECT_TRUE(plat::ui::Visible(page, kSourceList));
         EXPECT_TRUE(plat::ui::Visible(page, kOtherPagesNote));
       });
}

// An alternate back-cover source cannot go with form-to-tray assignments: opening the
// page turns it into the first page's source, and the radio button stays disabled.
TEST_F(PaperTabTest, FormAssignmentsRuleOutAnAlternateBackCoverSource) {
  // Handed to Open as `prepare`, so the assignment of Letter to Tray 2 is in the settings before
  // the page opens.
  const auto assign = [](SheetDescriptor& sheet) {
    GFormToTrayDatabase table(attr::kFormToTrayTable);
    table.AssignToTray(kTray2Source, kLetterSize, 11102);
    ASSERT_TRUE(sheet.settings->ReplaceById(attr::kFormToTrayTable, &table));
  };
  Open(
      With({{attr::kUseDiffFirstPageChoice, int16_t{1}}, {attr::kBackCoverChoice, int16_t{2}}}),
      [](OpenSheet& sheet, HWND page) {
        // The setting went in as 2 and the user has done nothing yet, so the change to 1 comes
        // from opening the page.
        EXPECT_EQ(sheet.Value(attr::kBackCoverChoice), 1);
        ArrowOnTabs(page, VK_RIGHT);
        ArrowOnTabs(page, VK_RIGHT);
        ASSERT_EQ(sheet.State(rules::kPaperTabPage), 2);
        EXPECT_TRUE(plat::ui::Visible(page, kAlternateSource));
        EXPECT_FALSE(plat::ui::Enabled(page, kAlternateSource));
      },
      assign);
}

TEST_F(PaperTabTest, AClickOnTheSizeTextSwitchesInchesAndMillimetres) {
  struct Case {
    const char16_t* separator;
    const char16_t* inches;
  };
  // The order matters: the comma set in the second round stays in force afterwards, and the last
  // check of this test relies on it. Each Open stores unit 0 again, so clicks in one round do not
  // affect the next.
  for (const Case& c : {Case{nullptr, u"8.5 by 11 inches"}, Case{u",", u"8,5 by 11 inches"}}) {
    if (c.separator != nullptr) SetInternational(u"sDecimal", c.separator);
    Open(PaperChoices(), [&](OpenSheet& sheet, HWND page) {
      // 8.5 inches are 215.9 mm and 11 inches 279.4 mm, shown rounded to 216 and 279.
      EXPECT_EQ(plat::ui::Text(page, kSizeText), u"216 by 279 mm.") << "no measurement system: millimetres";
      ClickStatic(page, kSizeText);
      EXPECT_EQ(plat::ui::Text(page, kSizeText), c.inches);
      EXPECT_EQ(sheet.Value(attr::kMeasurementUnits), 1);
      ClickStatic(page, kSizeText);
      EXPECT_EQ(plat::ui::Text(page, kSizeText), u"216 by 279 mm.");
    });
  }
  // iMeasure "1" is the Windows setting for U.S. measurement. The choices still store unit 0, yet
  // the page opens in inches.
  SetInternational(u"iMeasure", u"1");
  Open(PaperChoices(), [](OpenSheet&, HWND page) {
    EXPECT_EQ(plat::ui::Text(page, kSizeText), u"8,5 by 11 inches") << "the user's measurement system";
  });
}

// A paper beyond the custom size limits is printed scaled onto another size: with two
// pages per sheet the page asks first; Cancel keeps everything, OK resets the layout
// and fits the pages onto the locale's paper.
TEST_F(PaperTabTest, APaperBeyondTheLimitsAsksBeforeResettingTheLayout) {
  // Makes Tabloid known in two places under the same number, 3: as a medium in the model's pool
  // and as a mapping in the driver. At 600 dots per inch, 6600 by 10200 is 11 by 17 inches, and
  // the printable 6400 by 10000 leaves 100 dots on each side.
  const auto addTabloid = [](SheetDescriptor& sheet) {
    MPersistentObject* pool = sheet.model->GetAttributes()->FindById(attr::kMediaPool);
    ASSERT_NE(pool, nullptr);
    pool->Add(new GMedia("Tabloid", GPoint(6600, 10200), GPoint(6400, 10000), GPoint(100, 100), 0, kTabloid, 600,
                         600, attr::kMedia, 0, nullptr, "Plain"));
    ASSERT_TRUE(sheet.driver->GetPaperMappings()->AddUniquePdlId(new GResourceMapping(0, kTabloid, kTabloid, 0)));
  };
  // Two pages per sheet and the booklet give the page a layout to lose, so both the question and
  // the reset can be observed.
  const auto choices = With({{attr::kNUpChoice, int16_t{2}}, {attr::kScaleFromLargePaper, int16_t{1}},
                             {attr::kBookletPrintingChoice, int16_t{1}}});
  Open(
      choices,
      [](OpenSheet& sheet, HWND page) {
        // The answer has to be queued first, because the box opens while the selection is being
        // made.
        Boxes().Expect(IDCANCEL);
        ASSERT_TRUE(plat::ui::Select(page, kSizeList, u"Tabloid"));
        // Stops before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(Boxes().Shown().empty());
        EXPECT_EQ(Boxes().Shown().back().caption, u"For Your Information");
        EXPECT_EQ(Boxes().Shown().back().type, MB_ICONWARNING | MB_OKCANCEL);
        // Cancel undoes the selection as well: the stored size, the layout and the text of the
        // list all stay at their earlier values.
        EXPECT_EQ(sheet.Value(attr::kPaperSize), kLetterSize);
        EXPECT_EQ(sheet.Value(attr::kNUpChoice), 2);
        EXPECT_EQ(plat::ui::Text(page, kSizeList), u"Letter");

        Boxes().Expect(IDOK);
        ASSERT_TRUE(plat::ui::Select(page, kSizeList, u"Tabloid"));
        EXPECT_EQ(sheet.Value(attr::kPaperSize), kTabloid);
        EXPECT_EQ(sheet.Value(attr::kNUpChoice), 1);
        EXPECT_EQ(sheet.Value(attr::kScaleChoice), 100);
        EXPECT_EQ(sheet.Value(attr::kBookletPrintingChoice), 0);
        EXPECT_EQ(sheet.Value(attr::kFitToOtherSizeChoice), 1);
        EXPECT_EQ(sheet.Value(attr::kTargetSizeChoice), kLetterSize) << "the locale's paper";
        // The text gives Letter's size although Tabloid is selected, because the pages are fitted
        // onto Letter.
        EXPECT_EQ(plat::ui::Text(page, kSizeText), u"216 by 279 mm.") << "the size it is printed on";

        // Boxes from the earlier steps remain in the record, so the count is compared; a test for
        // an empty record would fail here.
        const size_t asked = Boxes().Shown().size();
        ASSERT_TRUE(plat::ui::Select(page, kSizeList, u"A4"));
        EXPECT_EQ(Boxes().Shown().size(), asked) << "nothing to ask within the limits";
        EXPECT_EQ(sheet.Value(attr::kFitToOtherSizeChoice), 0) << "the fit the user had";
      },
      addTabloid);
}

}  // namespace
}  // namespace winnt40test
