// The Finishing page on the real document sheet: two-sided printing, booklets, pages per
// sheet and the print-quality presets with their Details dialog.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GBookletComposite.h"
#include "model/media/GMedia.h"
#include "pipeline/GPeripheral.h"
#include "platform/windows/User32.h"
#include "model/media/GMediaPool.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

// Works the Finishing page and its Details dialog as a user would and checks the attributes that
// come of it. Some tests run a whole document sheet and decode the bytes it wrote; others open a
// sheet with preset attributes, or change its model first, and look at the live controls. Papers
// go into the driver's media pool before the sheet that should offer them is opened. Answers to
// the Details dialog are queued before the click that opens it, since the script has to be waiting
// by then.
constexpr int kBothSidesBox = 3011;
constexpr int kFlipUpBox = 3012;
constexpr int kBooklet = 3025;
constexpr int kPagesEdit = 3015;
constexpr int kPagesSpin = 3016;
constexpr int kBorders = 3019;
constexpr int kOrderLabel = 3040;
constexpr int kOrderList = 3041;
constexpr int kDefaultQuality = 3031;
constexpr int kCustomQuality = 3033;
constexpr int kDetails = 3034;
constexpr int kLandscapeButton = 1032;
// Print Quality Details.
constexpr WORD kPclXlDetails = 9000;
constexpr int kDetailsStatus = 9002;
constexpr int kResolution = 9009;
constexpr int kScalePatterns = 9015;

using Texts = std::vector<std::u16string>;

// Fetches the script queue on each call instead of keeping a reference, so a test always talks to
// the queue of the current world.
plat::DialogScripts& Scripts() { return plat::Current<plat::DialogScripts>(); }

class FinishingPageTest : public FeaturePagesTest {
 protected:
  // 11x17 and A3, which the Z410c lacks.
  void AddLargePapers() {
    // ASSERT_NE needs a function returning void and leaves only this helper when it fails, not the
    // test that called it.
    GMediaPool* pool = driver_->GetConfiguredMediaPool();
    ASSERT_NE(pool, nullptr);
    for (auto [code, width, height] : {std::tuple{int16_t{21}, 6600, 10200}, std::tuple{int16_t{22}, 7016, 9921}}) {
      const GPoint size(static_cast<int16_t>(width), static_cast<int16_t>(height));
      // The printable area is 200 units smaller each way and starts at 100, 100, which leaves a
      // margin of 100 on all four sides: for 6600 that is 100 + 6400 + 100.
      const GPoint extent(static_cast<int16_t>(width - 200), static_cast<int16_t>(height - 200));
      pool->Add(new GMedia("Large", size, extent, GPoint(100, 100), 0, code, 600, 600, attr::kMedia, 0, nullptr, nullptr));
    }
  }
};

TEST_F(FinishingPageTest, TypedPagesPerSheetBecomeACountTheDeviceLaysOut) {
  struct Case {
    std::u16string typed;
    int16_t stored;
  };
  // A number the device cannot lay out goes to a near count: 7 is closer to 6 than to 9, and 10
  // closer to 9 than to 16. Midway goes up, so 5 becomes 6, not 4. Numbers above the range end at
  // 16, the largest count, while 0, no text and letters end at 1.
  const Case cases[] = {{u"3", 4},  {u"5", 6},     {u"7", 6}, {u"10", 9}, {u"20", 16},
                        {u"0", 1},  {u"99999", 16}, {u"", 1},  {u"abc", 1}};
  for (const Case& c : cases) {
    std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
      HWND page = ShowPage(sheet, u"Finishing");
      TypeAndLeave(page, kPagesEdit, c.typed);
    });
    const std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
    // The count lies inside the group kNUpSettings, so the group is found first. The pointer from
    // FindById leads into the tree that settings owns, which is why that tree is held in a
    // variable.
    EXPECT_EQ(ValueIn(settings->FindById(attr::kNUpSettings), attr::kNUpChoice), c.stored)
        << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST_F(FinishingPageTest, TheSpinWalksTheCountsRoundAndOnePageHasNoBordersOrOrder) {
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    EXPECT_EQ(plat::ui::Text(page, kPagesEdit), u"1");
    for (int control : {kBorders, kOrderLabel, kOrderList}) EXPECT_FALSE(plat::ui::Enabled(page, control)) << control;
    EXPECT_EQ(plat::ui::Items(page, kOrderList),
              (Texts{u"Right, then Down", u"Down, then Right", u"Left, then Down", u"Down, then Left"}));
    // One click down from 1 goes round to 16 and one click up from 16 returns to 1. The two clicks
    // after that pass over one count and reach 4.
    EXPECT_TRUE(plat::ui::Spin(page, kPagesSpin, -1));
    EXPECT_EQ(plat::ui::Text(page, kPagesEdit), u"16");
    EXPECT_TRUE(plat::ui::Spin(page, kPagesSpin, 1));
    EXPECT_EQ(plat::ui::Text(page, kPagesEdit), u"1");
    EXPECT_TRUE(plat::ui::Spin(page, kPagesSpin, 2));
    EXPECT_EQ(plat::ui::Text(page, kPagesEdit), u"4");
    for (int control : {kBorders, kOrderLabel, kOrderList}) EXPECT_TRUE(plat::ui::Enabled(page, control)) << control;
    // Borders and order can be set only now, because both controls were disabled while the count
    // was 1.
    EXPECT_TRUE(plat::ui::Check(page, kBorders, true));
    EXPECT_TRUE(plat::ui::Select(page, kOrderList, u"Down, then Left"));
  });
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
  MPersistentObject* nUp = settings->FindById(attr::kNUpSettings);
  EXPECT_EQ(ValueIn(nUp, attr::kNUpChoice), 4);
  EXPECT_EQ(ValueIn(nUp, attr::kNUpBordersChoice), 1);
  // The stored order is the zero-based place in the list: Down, then Left is the fourth text, so
  // 3.
  EXPECT_EQ(ValueIn(nUp, attr::kNUpPageOrderChoice), 3);
}

// A spin of more steps than there are counts stops at the first end it comes to in the
// direction asked, however many steps (the lowest int included): its first click at 1
// down turns to 16, as one click does, but it never goes round again.
TEST_F(FinishingPageTest, ASpinPastTheCountsStopsAtTheEndAsked) {
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    const struct {
      int steps;
      const char16_t* shown;
    } spins[] = {{INT_MIN, u"1"}, {1000, u"16"}, {INT_MAX, u"16"}, {-7, u"1"}, {2, u"4"}, {-1000, u"1"}, {1000, u"16"}};
    // The rows run on one page, each from the count the row before left, so their order matters.
    // INT_MIN starts at 1, turns to 16 and walks down to 1. INT_MAX starts at 16, turns to 1 and
    // walks up to 16. The lowest int has no positive counterpart, so code that negates the step
    // count would overflow on the first row.
    for (const auto& spin : spins) {
      EXPECT_TRUE(plat::ui::Spin(page, kPagesSpin, spin.steps));
      EXPECT_EQ(plat::ui::Text(page, kPagesEdit), spin.shown) << spin.steps;
    }
  });
  // The decoded settings are a temporary that lives to the end of the full expression, long enough
  // for ValueIn to read the group inside it.
  EXPECT_EQ(ValueIn(SettingsOf(written)->FindById(attr::kNUpSettings), attr::kNUpChoice), 16);
}

TEST_F(FinishingPageTest, BackToOnePagePerSheetClearsBordersAndOrder) {
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    // Four pages come first because borders and order are disabled at one page and could not be
    // chosen.
    TypeAndLeave(page, kPagesEdit, u"4");
    EXPECT_TRUE(plat::ui::Check(page, kBorders, true));
    EXPECT_TRUE(plat::ui::Select(page, kOrderList, u"Down, then Right"));
    TypeAndLeave(page, kPagesEdit, u"1");
    EXPECT_EQ(plat::ui::Checked(page, kBorders), 0u);
    EXPECT_FALSE(plat::ui::Enabled(page, kOrderList));
  });
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
  MPersistentObject* nUp = settings->FindById(attr::kNUpSettings);
  EXPECT_EQ(ValueIn(nUp, attr::kNUpChoice), 1);
  // Disabling the list is not enough: the order chosen above, index 1, must also be gone from the
  // written settings.
  EXPECT_EQ(ValueIn(nUp, attr::kNUpPageOrderChoice), 0);
}

// Opening the page shows the stored layout and keeps it: the count written into the edit
// reads the group back, and the order list must already show the stored order then.
TEST_F(FinishingPageTest, OpeningThePageKeepsTheStoredPageOrder) {
  // Order 0 is left out because it is also what a reset leaves behind, so it could not tell a kept
  // order from a lost one.
  for (int16_t order : {int16_t{1}, int16_t{2}, int16_t{3}}) {
    PlayWith({{attr::kNUpChoice, 4}, {attr::kNUpPageOrderChoice, order}}, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(0);
      EXPECT_EQ(sheet.Value(attr::kNUpPageOrderChoice), order);
      // CB_GETCURSEL gives the zero-based selection, which equals the stored order. Asking the
      // control as well as the attribute catches a list that shows one order while the sheet holds
      // another.
      EXPECT_EQ(SendDlgItemMessageW(page, kOrderList, CB_GETCURSEL, 0, 0), order);
    });
  }
}

TEST_F(FinishingPageTest, FlipPagesUpStoresTheBindingEdgeOfTheOrientation) {
  struct Case {
    bool landscape;
    bool flip;
    int16_t duplex;
    short dmDuplex;
  };
  // The public field says the flip whatever the orientation.
  const Case cases[] = {{false, true, 1, DMDUP_HORIZONTAL}, {false, false, 2, DMDUP_VERTICAL},
                        {true, true, 2, DMDUP_HORIZONTAL},  {true, false, 1, DMDUP_VERTICAL}};
  for (const Case& c : cases) {
    std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
      // The page is turned before the flip is chosen. Turning it afterwards would keep the stored
      // duplex value and reverse the flip shown, as the next test checks.
      if (c.landscape) {
        EXPECT_TRUE(plat::ui::Click(ShowPage(sheet, u"Basics"), kLandscapeButton));
      }
      HWND page = ShowPage(sheet, u"Finishing");
      EXPECT_FALSE(plat::ui::Enabled(page, kFlipUpBox));
      EXPECT_TRUE(plat::ui::Check(page, kBothSidesBox, true));
      EXPECT_TRUE(plat::ui::Check(page, kFlipUpBox, c.flip));
    });
    // Since c refers into the array, the pointer difference is the row number, which names the
    // failing case.
    EXPECT_EQ(ValueIn(SettingsOf(written).get(), attr::kDuplex), c.duplex) << &c - cases;
    // The written bytes begin with the public DEVMODEW, so its fields can be read in place. A flip
    // gives DMDUP_HORIZONTAL in both orientations, although the private value is 1 in portrait and
    // 2 in landscape.
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(written.data())->dmDuplex, c.dmDuplex) << &c - cases;
  }
}

TEST_F(FinishingPageTest, TheSameStoredDuplexShowsTheOtherFlipInTheOtherOrientation) {
  PlayWith({{attr::kDuplex, 1}}, [&](OpenSheet& sheet) {
    HWND page = sheet.Show(0);
    EXPECT_EQ(plat::ui::Checked(page, kFlipUpBox), 1u);  // portrait: short edge is flipped up
    // The orientation changes while the page is open, so the check box has to follow a setting
    // that the page itself did not change. The duplex value must stay 1; only its meaning as a
    // flip turns round.
    sheet.UserChanges(0, [](GAttributeView& settings) { EXPECT_EQ(settings.SetValue(attr::kOrientation, 90), 1); });
    EXPECT_EQ(plat::ui::Checked(page, kFlipUpBox), 0u);
    EXPECT_EQ(sheet.Value(attr::kDuplex), 1);
  });
}

TEST_F(FinishingPageTest, BookletChoicesFollowThePapersTheDeviceHas) {
  const Texts small{u"Off", u"Letter (Left Binding)", u"Letter (Right Binding)", u"Legal (Left Binding)"};
  const Texts large{u"Off",
                    u"Letter (Left Binding)",
                    u"Letter (Right Binding)",
                    u"Legal (Left Binding)",
                    u"Legal (Right Binding)",
                    u"11x17 (Left Binding)",
                    u"11x17 (Right Binding)"};
  // Read before the large papers are added, because they stay in the driver's pool for the later
  // sheets of this test. They bring three more entries: the right binding for Legal and both for
  // 11x17.
  PlayWith({}, [&](OpenSheet& sheet) { EXPECT_EQ(plat::ui::Items(sheet.Show(0), kBooklet), small); });
  AddLargePapers();
  PlayWith({}, [&](OpenSheet& sheet) { EXPECT_EQ(plat::ui::Items(sheet.Show(0), kBooklet), large); });
  // An A4 document offers the A4 and A3 bindings.
  PlayWith({{attr::kPaperSize, 9}}, [&](OpenSheet& sheet) {
    EXPECT_EQ(plat::ui::Items(sheet.Show(0), kBooklet),
              (Texts{u"Off", u"A4 (Left Binding)", u"A4 (Right Binding)", u"A3 (Left Binding)", u"A3 (Right Binding)"}));
  });
}

// A device's own booklet table: the first entry for the paper size, up to its end mark,
// without the large-paper bindings the device cannot print.
TEST_F(FinishingPageTest, TheDevicesBookletTableWinsOverTheBuiltInChoices) {
  // The first function changes the descriptor before the sheet opens, so the table is already in
  // the printer's attributes when the page fills its list.
  Play(SheetDescriptor::kDocumentSheet,
       [](SheetDescriptor& sheet) {
         auto* table = new GAttributeComposite(attr::kBookletChoices);
         // Legal's entry stands first, so taking the first entry of the table without comparing
         // the paper size would show the wrong bindings.
         auto* legal = new GBookletComposite(6, 0);
         legal->AppendPair(9, 10);
         auto* letter = new GBookletComposite(1, 0);
         // Read one after another, the pairs give 5, 2, 3, -1, 1, 7. The page drops 5, a
         // large-paper binding, shows 2 as Letter (Right Binding) and 3 as A4 (Left Binding), and
         // stops at -1. The end mark is the second half of a pair, so a reader that tests only
         // first halves would run past it.
         letter->AppendPair(5, 2);
         letter->AppendPair(3, -1);
         letter->AppendPair(1, 7);
         // A second entry for Letter must add nothing, because the first match is the one used.
         auto* second = new GBookletComposite(1, 0);
         second->AppendPair(9, 10);
         for (GBookletComposite* entry : {legal, letter, second}) table->Add(entry);
         dynamic_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter))->GetAttributes()->Add(table);
       },
       [](OpenSheet& sheet) {
         EXPECT_EQ(plat::ui::Items(sheet.Show(0), kBooklet),
                   (Texts{u"Off", u"Letter (Right Binding)", u"A4 (Left Binding)"}));
       });
}

// The Document Options frame holds its rows from its top down: two-sided printing when
// the page shows it, else Pages per Sheet takes its place, so no empty band is left
// above the rows; the Print Quality frame follows the last row.
TEST_F(FinishingPageTest, TheDocumentOptionsFrameBeginsAtItsFirstRow) {
  struct Case {
    int16_t duplexUnit;
    int16_t accessory;
    int firstRow;  // the control at the frame's first row
  };
  const Case cases[] = {{1, 0, kBothSidesBox}, {0, 1, kPagesEdit}, {0, 0, kPagesEdit}};
  // GetWindowRect answers in screen coordinates. They are turned into the page's own so that they
  // can be compared with the distances MapDialogRect gives, wherever the sheet stands on the
  // screen.
  const auto topOf = [](HWND page, int id) {
    RECT placed{};
    GetWindowRect(GetDlgItem(page, id), &placed);
    POINT corner{placed.left, placed.top};
    ScreenToClient(page, &corner);
    return corner.y;
  };
  const auto bottomOf = [](HWND page, int id) {
    RECT placed{};
    GetWindowRect(GetDlgItem(page, id), &placed);
    POINT corner{placed.right, placed.bottom};
    ScreenToClient(page, &corner);
    return corner.y;
  };
  for (const Case& c : cases) {
    PlayWith({{attr::kDuplexUnit, c.duplexUnit}, {attr::kOutputAccessoryInstalled, c.accessory}}, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(0);
      HWND frame = GetDlgItem(page, 3010);
      EXPECT_TRUE(IsWindowVisible(frame)) << c.firstRow;
      EXPECT_EQ(plat::ui::Visible(page, kBothSidesBox), c.duplexUnit == 1) << c.firstRow;
      // Not a real rectangle: top and bottom carry two separate heights in dialog units, 46 for
      // the frame and 57 for its first row. MapDialogRect turns both into pixels for the page's
      // font, so the check does not depend on the font size.
      RECT expected{0, 46, 0, 57};
      MapDialogRect(page, &expected);
      EXPECT_EQ(topOf(page, 3010), expected.top) << c.firstRow;
      EXPECT_EQ(topOf(page, c.firstRow), expected.bottom) << c.firstRow;
      // The frame ends just below the field of its last row.
      const int lastRow = plat::ui::Visible(page, kBooklet) ? kBooklet : kOrderList;
      // The frame may end between 12 and 16 dialog units below the top of the last visible row.
      // Again the two fields are separate distances, not a rectangle.
      RECT below{0, 12, 0, 16};
      MapDialogRect(page, &below);
      EXPECT_GE(bottomOf(page, 3010), topOf(page, lastRow) + below.top) << c.firstRow;
      EXPECT_LE(bottomOf(page, 3010), topOf(page, lastRow) + below.bottom) << c.firstRow;
      RECT room{0, 0, 0, 4};
      MapDialogRect(page, &room);
      // A bottom edge in a RECT lies one past the last pixel, so the next frame may begin exactly
      // there: greater than bottom - 1 means at or below it. The gap may be at most 4 dialog
      // units.
      EXPECT_GT(topOf(page, 3030), bottomOf(page, 3010) - 1) << c.firstRow;
      EXPECT_LE(topOf(page, 3030), bottomOf(page, 3010) + room.bottom) << c.firstRow;
    });
  }
}

TEST_F(FinishingPageTest, ABookletTakesTheFlipAndLeavingTwoSidedPrintingEndsIt) {
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    EXPECT_TRUE(plat::ui::Check(page, kBothSidesBox, true));
    EXPECT_TRUE(plat::ui::Check(page, kFlipUpBox, true));
    EXPECT_TRUE(plat::ui::Select(page, kBooklet, u"Letter (Right Binding)"));
    // The flip was ticked just before, so choosing the booklet must clear it as well as disable
    // it.
    EXPECT_EQ(plat::ui::Checked(page, kFlipUpBox), 0u);
    EXPECT_FALSE(plat::ui::Enabled(page, kFlipUpBox));
  });
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
  EXPECT_EQ(ValueIn(settings.get(), attr::kBookletPrintingChoice), 2);
  // Choice 2 is the right binding on Letter, and the target size is stored apart from it as paper
  // code 1.
  EXPECT_EQ(ValueIn(settings.get(), attr::kBookletTargetSize), 1);

  written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    EXPECT_TRUE(plat::ui::Check(page, kBothSidesBox, true));
    EXPECT_TRUE(plat::ui::Select(page, kBooklet, u"Legal (Left Binding)"));
    EXPECT_TRUE(plat::ui::Check(page, kBothSidesBox, false));
    // Entry 0 is Off. Clearing two-sided printing has to move the list there without the user
    // touching it.
    EXPECT_EQ(plat::ui::Selection(page, kBooklet), std::vector<int>{0});
  });
  settings = SettingsOf(written);
  EXPECT_EQ(ValueIn(settings.get(), attr::kBookletPrintingChoice), 0);
  EXPECT_EQ(ValueIn(settings.get(), attr::kBookletTargetSize), 6);  // the target is kept
  EXPECT_EQ(ValueIn(settings.get(), attr::kDuplex), 0);
}

TEST_F(FinishingPageTest, DetailsOkKeepsAndSavesACustomSettingCancelUndoes) {
  // Cancel: the change made inside the dialog is undone.
  Scripts().QueueById(kPclXlDetails, [](HWND dialog) {
    EXPECT_EQ(plat::ui::Text(dialog, kDetailsStatus), u"This is the \"Default\" setting");
    EXPECT_TRUE(plat::ui::Check(dialog, kScalePatterns, true));
    EXPECT_EQ(plat::ui::Text(dialog, kDetailsStatus), u"This is a \"Custom\" setting");
    EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
  });
  // OK: kept, and saved as the custom preset.
  Scripts().QueueById(kPclXlDetails, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Check(dialog, kScalePatterns, true));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    EXPECT_EQ(plat::ui::Checked(page, kDefaultQuality), 1u);
    EXPECT_TRUE(plat::ui::Click(page, kDetails));
    // Still Default, so Cancel undid the change in the dialog and did not leave the page on
    // Custom.
    EXPECT_EQ(plat::ui::Checked(page, kDefaultQuality), 1u);
    EXPECT_TRUE(plat::ui::Click(page, kDetails));
    EXPECT_EQ(plat::ui::Checked(page, kCustomQuality), 1u);
    // Default applies the device's best preset; Custom brings the saved one back.
    EXPECT_TRUE(plat::ui::Click(page, kDefaultQuality));
    EXPECT_TRUE(plat::ui::Click(page, kCustomQuality));
  });
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
  // The setting is checked in two places: the live attribute, which Custom brought back after
  // Default, and the saved preset it was brought back from.
  EXPECT_EQ(ValueIn(settings.get(), attr::kPatternScalingChoice), 1);
  EXPECT_EQ(ValueIn(settings->FindById(attr::kCustomQualityPreset), attr::kPresetPatternScaling), 1);
  // An empty queue shows that both dialogs really opened; otherwise the checks inside a script
  // might never have run.
  EXPECT_EQ(Scripts().Pending(), 0u);
}

TEST_F(FinishingPageTest, DefaultGoesBackToTheBestPreset) {
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Finishing");
    Scripts().QueueById(kPclXlDetails, [](HWND dialog) {
      EXPECT_TRUE(plat::ui::Select(dialog, kResolution, u"1200 dpi"));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    EXPECT_TRUE(plat::ui::Click(page, kDetails));
    EXPECT_EQ(plat::ui::Checked(page, kCustomQuality), 1u);
    EXPECT_TRUE(plat::ui::Click(page, kDefaultQuality));
  });
  std::unique_ptr<GAttributeComposite> settings = SettingsOf(written);
  // Default changes only the live settings: the resolution returns to 600, while the custom preset
  // keeps the 1200 saved with OK and can still be recalled.
  EXPECT_EQ(ValueIn(settings.get(), attr::kResolutionX), 600);
  EXPECT_EQ(ValueIn(settings.get(), attr::kRetChoice), 4);
  EXPECT_EQ(ValueIn(settings->FindById(attr::kCustomQualityPreset), attr::kPresetResolutionX), 1200);
}

}  // namespace
}  // namespace winnt40test
