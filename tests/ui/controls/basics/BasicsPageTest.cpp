// The Basics page on the real document sheet: copies and orientation played with the
// user's verbs, and what the DEVMODE written after OK carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "winnt40/FeaturePagesFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/media/GMedia.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/media/GMediaPool.h"
#include "pipeline/GPeripheral.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

constexpr int kCopiesEdit = 1021;
constexpr int kCopiesSpin = 1022;
constexpr int kCopyLabel = 1024;
constexpr int kCopiesLabel = 1023;
constexpr int kPortrait = 1031;
constexpr int kLandscape = 1032;
constexpr int kRotate = 1033;
// This control and the next sit on the Finishing page, the ones above on Basics.
constexpr int kBothSides = 3011;
constexpr int kFlipUp = 3012;

// Values of attr::kDuplex, where 0 means one-sided. The dmDuplex numbers of a DEVMODE differ:
// there 1 is one-sided.
constexpr int16_t kShortEdge = 1;
constexpr int16_t kLongEdge = 2;

class BasicsPageTest : public FeaturePagesTest {
 protected:
  // The Letter paper turned by 180 degrees, which the model does not list.
  void AllowLetterRotation() {
    // Call this before the sheet is opened: in portrait the Rotate box is enabled only when the
    // paper also has a form turned by 180 degrees. A failed ASSERT leaves just this helper, and
    // the test goes on without the added paper.
    GMediaPool* pool = driver_->GetConfiguredMediaPool();
    ASSERT_NE(pool, nullptr);
    const auto* letter = pool->FindByCode(1, 0, 600);
    ASSERT_NE(letter, nullptr);
    // Size and printable area come from the Letter already listed, so the new entry keeps its
    // measures and adds the rotation.
    auto* turned = new GMedia("Letter", letter->Size(), letter->PrintableExtent(), letter->PrintableOrigin(), 180, 1, 600,
                              600, attr::kMedia, 0, nullptr, nullptr);
    pool->Add(turned);
  }
};

TEST_F(BasicsPageTest, TypedCopiesAreClampedToTheDeviceRangeAndTextIsRefused) {
  struct Case {
    std::u16string typed;
    int16_t stored;
    std::u16string shown;
  };
  // The Z410c allows 1 to 999 copies; a number too long for the edit is no number.
  const Case cases[] = {{u"0", 1, u"1"},       {u"5000", 999, u"999"}, {u"4294967297", 3, u"3"},
                        {u"abc", 3, u"3"},     {u"", 3, u"3"},         {u"12", 12, u"12"}};
  for (const Case& c : cases) {
    std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
      HWND page = ShowPage(sheet, u"Basics");
      // A known value goes in first, so that refusal and clamping can be told apart: "abc" falls
      // back to 3, while "5000" becomes 999. 4294967297 is 2^32 + 1 and would wrap to 1 in 32
      // bits; the expected 3 shows that it was refused.
      TypeAndLeave(page, kCopiesEdit, u"3");
      TypeAndLeave(page, kCopiesEdit, c.typed);
      EXPECT_EQ(plat::ui::Text(page, kCopiesEdit), c.shown) << std::string(c.typed.begin(), c.typed.end());
    });
    // The written buffer begins with the public DEVMODE, and the settings are read from the same
    // buffer. Both must carry the same number of copies.
    const auto* devMode = reinterpret_cast<const DEVMODEW*>(written.data());
    EXPECT_EQ(devMode->dmCopies, c.stored) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(ValueIn(SettingsOf(written).get(), attr::kCopies), c.stored);
  }
}

TEST_F(BasicsPageTest, TheLabelSaysCopyForOneCopyAndTheSpinStopsAtTheLimits) {
  (void)RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Basics");
    EXPECT_TRUE(plat::ui::Visible(page, kCopyLabel));
    EXPECT_FALSE(plat::ui::Visible(page, kCopiesLabel));
    // Two steps up from 1 give 3. Five steps down from there would reach -2, so the spin has to
    // stop at 1.
    EXPECT_TRUE(plat::ui::Spin(page, kCopiesSpin, 2));
    EXPECT_EQ(plat::ui::Text(page, kCopiesEdit), u"3");
    EXPECT_FALSE(plat::ui::Visible(page, kCopyLabel));
    EXPECT_TRUE(plat::ui::Visible(page, kCopiesLabel));
    EXPECT_TRUE(plat::ui::Spin(page, kCopiesSpin, -5));
    EXPECT_EQ(plat::ui::Text(page, kCopiesEdit), u"1");
    // Typing goes straight to the upper limit, where one more step must change nothing.
    TypeAndLeave(page, kCopiesEdit, u"999");
    EXPECT_TRUE(plat::ui::Spin(page, kCopiesSpin, 1));
    EXPECT_EQ(plat::ui::Text(page, kCopiesEdit), u"999");
  });
}

// A device that counts copies in fives: the spin steps by its step and stops at its limit,
// and the edit shows what was stored.
TEST_F(BasicsPageTest, TheSpinStepsByTheDevicesStep) {
  Play(SheetDescriptor::kDocumentSheet,
       [](SheetDescriptor& sheet) {
         // Lowest 1, highest 20, step 5. The range is replaced before the sheet opens, so the page
         // works with it from the start.
         const GRangeAttribute fives(1, 20, 5, 1, attr::kCopiesLimits);
         ASSERT_EQ(dynamic_cast<GPeripheral*>(sheet.model->FindById(attr::kPrinter))->GetAttributes()->ReplaceById(
                       attr::kCopiesLimits, &fives),
                   1);
       },
       [](OpenSheet& sheet) {
         HWND page = sheet.Show(3);
         // From 1 the steps give 6, 11 and 16. The next would be 21, so the value stops at 20,
         // although no whole number of steps leads there, and a further click leaves it.
         const struct {
           int16_t copies;
           const char16_t* shown;
         } steps[] = {{6, u"6"}, {11, u"11"}, {16, u"16"}, {20, u"20"}, {20, u"20"}};
         for (const auto& step : steps) {
           EXPECT_TRUE(plat::ui::Spin(page, kCopiesSpin, 1));
           // The stored value and the shown text are checked after each click, since either could
           // lag behind the other.
           EXPECT_EQ(sheet.Value(attr::kCopies), step.copies);
           EXPECT_EQ(plat::ui::Text(page, kCopiesEdit), step.shown);
         }
       });
}

TEST_F(BasicsPageTest, OrientationClicksStoreDegreesAndDropTheRotationAcrossFamilies) {
  AllowLetterRotation();
  struct Step {
    int click;
    int16_t degrees;
    bool rotateChecked;
  };
  // 0 and 180 are the portrait family, 90 and 270 the landscape one. Rotate turns by 180 degrees
  // within the family, so 90 becomes 270 and a second click leads back to 90. Clicking the other
  // orientation starts at its unrotated form: 270 goes to 0, not to 180.
  const Step steps[] = {
      {kLandscape, 90, false}, {kRotate, 270, true},  {kPortrait, 0, false},  {kRotate, 180, true},
      {kLandscape, 90, false}, {kRotate, 270, true},  {kRotate, 90, false},   {kPortrait, 0, false},
  };
  std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Basics");
    // Shows that the added paper took effect, as portrait Letter has no rotation without it.
    EXPECT_TRUE(plat::ui::Enabled(page, kRotate));
    for (const Step& step : steps) {
      EXPECT_TRUE(plat::ui::Click(page, step.click)) << step.click;
      // Inside the loop the degrees are checked only through the boxes: Rotate tells the turned
      // form, Landscape the family.
      EXPECT_EQ(plat::ui::Checked(page, kRotate), step.rotateChecked ? 1u : 0u) << step.degrees;
      EXPECT_EQ(plat::ui::Checked(page, kLandscape), step.degrees == 90 || step.degrees == 270 ? 1u : 0u);
    }
    // The steps end at 0, so these two clicks leave 270 behind, a value that can be told from both
    // the default and plain landscape.
    EXPECT_TRUE(plat::ui::Click(page, kLandscape));
    EXPECT_TRUE(plat::ui::Click(page, kRotate));
  });
  EXPECT_EQ(ValueIn(SettingsOf(written).get(), attr::kOrientation), 270);
  // dmOrientation knows only portrait and landscape, so the rotation is found in the settings
  // alone.
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(written.data())->dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(BasicsPageTest, APaperWithoutATurnedFormKeepsPortraitUnrotated) {
  (void)RunDocumentSheet([&](plat::PropertySheet& sheet) {
    HWND page = ShowPage(sheet, u"Basics");
    EXPECT_EQ(plat::ui::Checked(page, kPortrait), 1u);
    // Without AllowLetterRotation there is no form at 180 degrees for portrait, whereas landscape
    // can be rotated.
    EXPECT_FALSE(plat::ui::Enabled(page, kRotate));
    EXPECT_TRUE(plat::ui::Click(page, kLandscape));
    EXPECT_TRUE(plat::ui::Enabled(page, kRotate));
    EXPECT_TRUE(plat::ui::Click(page, kRotate));
    EXPECT_TRUE(plat::ui::Click(page, kPortrait));
    // The rotation chosen in landscape must be cleared and not just disabled, or portrait would
    // keep a turn this paper does not offer.
    EXPECT_EQ(plat::ui::Checked(page, kRotate), 0u);
    EXPECT_FALSE(plat::ui::Enabled(page, kRotate));
  });
}

TEST_F(BasicsPageTest, ChangingTheOrientationFamilyKeepsTheBindingEdge) {
  AllowLetterRotation();
  struct Case {
    int16_t duplexBefore;
    int firstClick;
    int secondClick;  // 0: none
    int16_t duplexAfter;
  };
  // Crossing between portrait and landscape swaps the long and short edge values, because the same
  // binding has the other name once the page is turned. Two crossings cancel out: 2 becomes 1 and
  // then 2 again. Rotation within a family or a click on the current orientation swaps nothing.
  const Case cases[] = {
      {kLongEdge, kLandscape, 0, kShortEdge},  // portrait to landscape
      {kShortEdge, kLandscape, 0, kLongEdge},
      {kLongEdge, kRotate, 0, kLongEdge},      // rotation only
      {kLongEdge, kPortrait, 0, kLongEdge},    // the chosen orientation again
      {0, kLandscape, 0, 0},                   // one-sided stays one-sided
      {kLongEdge, kLandscape, kPortrait, kLongEdge},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
      // The duplex boxes are set while the sheet is still in portrait, since their meaning depends
      // on the orientation. Doing this after the Basics clicks would test another starting point.
      HWND finishing = ShowPage(sheet, u"Finishing");
      // In portrait, long-edge binding is two-sided printing without Flip Pages Up.
      if (c.duplexBefore != 0) {
        EXPECT_TRUE(plat::ui::Check(finishing, kBothSides, true));
        EXPECT_TRUE(plat::ui::Check(finishing, kFlipUp, c.duplexBefore == kShortEdge));
      }
      HWND page = ShowPage(sheet, u"Basics");
      EXPECT_TRUE(plat::ui::Click(page, c.firstClick));
      if (c.secondClick != 0) {
        EXPECT_TRUE(plat::ui::Click(page, c.secondClick));
      }
    });
    // The pointer difference is the row's index, which names the failing case.
    EXPECT_EQ(ValueIn(SettingsOf(written).get(), attr::kDuplex), c.duplexAfter) << &c - cases;
  }
}

}  // namespace
}  // namespace winnt40test
