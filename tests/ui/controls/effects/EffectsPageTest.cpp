// The Effects page on the real document sheet: % of normal size with its scroll bar and
// Print Document On with its list of papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

// Plays a user on the Effects page and checks both what its controls show and which attribute
// values result. The test of typed text runs a whole document sheet and reads the settings back
// from the bytes it wrote; the others open a sheet with chosen starting attributes and question it
// while it is open. Tables of cases open a sheet for each row, so a row does not build on the one
// before.
constexpr int kScaleEdit = 6021;
constexpr int kScaleBar = 6023;
constexpr int kPrintOn = 6024;
constexpr int kTargets = 6033;
constexpr int kScaleToFit = 6034;
// The page's index as Show takes it, not a control id like the constants above.
constexpr int kEffects = 1;

constexpr int16_t kLetter = 1;
constexpr int16_t kA4 = 9;

class EffectsPageTest : public FeaturePagesTest {};

TEST_F(EffectsPageTest, TypedPercentagesAreClampedAndTextIsIgnored) {
  struct Case {
    std::u16string typed;
    int16_t stored;
  };
  // The Z410c scales from 25 to 400 per cent.
  const Case cases[] = {{u"500", 400}, {u"10", 25}, {u"abc", 100}, {u"70000", 400}, {u"150", 150}};
  // The text abc leaves 100, which lies between the limits, so ignored text can be told from text
  // read as 0, which would clamp to 25. 70000 does not fit the int16_t that is stored and must
  // still end at 400.
  for (const Case& c : cases) {
    std::vector<BYTE> written = RunDocumentSheet([&](plat::PropertySheet& sheet) {
      TypeAndLeave(ShowPage(sheet, u"Effects"), kScaleEdit, c.typed);
    });
    EXPECT_EQ(ValueIn(SettingsOf(written).get(), attr::kScaleChoice), c.stored) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST_F(EffectsPageTest, TheScrollBarStepsPagesAndTakesTheThumb) {
  struct Case {
    WORD code;
    int thumb;
    int16_t stored;
  };
  // From 100 a line step moves by 1 and a page step by 10. A thumb at 390 is taken as it is, but
  // 391, less than a page of 10 from the end, goes to 400. A thumb at 5 is raised to 25.
  const Case cases[] = {{SB_LINERIGHT, 0, 101}, {SB_LINELEFT, 0, 99},    {SB_PAGERIGHT, 0, 110},
                        {SB_PAGELEFT, 0, 90},   {SB_THUMBTRACK, 250, 250}, {SB_THUMBPOSITION, 391, 400},
                        {SB_THUMBPOSITION, 390, 390}, {SB_THUMBTRACK, 5, 25}};
  for (const Case& c : cases) {
    PlayWith({}, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(kEffects);
      EXPECT_TRUE(plat::ui::Scroll(page, kScaleBar, c.code, c.thumb));
      EXPECT_EQ(sheet.Value(attr::kScaleChoice), c.stored) << c.code << " " << c.thumb;
      const std::string digits = std::to_string(c.stored);
      EXPECT_EQ(plat::ui::Text(page, kScaleEdit), std::u16string(digits.begin(), digits.end()));
    });
  }
}

TEST_F(EffectsPageTest, PrintingOnAnotherPaperShowsTheFittingPercentage) {
  PlayWith({}, [&](OpenSheet& sheet) {
    HWND page = sheet.Show(kEffects);
    EXPECT_FALSE(plat::ui::Enabled(page, kTargets));
    EXPECT_EQ(plat::ui::Text(page, kPrintOn), u"&Print Document On:");
    // The list is filled although it is still disabled, so the papers can be read before the box
    // is ticked.
    const std::vector<std::u16string> papers = plat::ui::Items(page, kTargets);
    EXPECT_FALSE(papers.empty());
    EXPECT_NE(std::find(papers.begin(), papers.end(), u"A4"), papers.end());
    EXPECT_TRUE(plat::ui::Check(page, kPrintOn, true));
    EXPECT_TRUE(plat::ui::Enabled(page, kTargets));
    EXPECT_TRUE(plat::ui::Select(page, kTargets, u"A4"));
    EXPECT_EQ(sheet.Value(attr::kTargetSizeChoice), kA4);
    // Letter onto A4: the width gives the smaller ratio, 4960 / 5100.
    EXPECT_EQ(plat::ui::Text(page, kScaleEdit), u"97");
    // Nothing here ticked this box, so the fitting came with the choice of paper. Clearing it
    // drops the computed 97, and the edit and the stored value must both go back to 100.
    EXPECT_TRUE(plat::ui::Check(page, kScaleToFit, false));
    EXPECT_EQ(plat::ui::Text(page, kScaleEdit), u"100");
    EXPECT_EQ(sheet.Value(attr::kScaleChoice), 100);
  });
}

// A landscape document is fitted paper to paper as a portrait one: both papers turned, the
// same side gives the smaller ratio.
TEST_F(EffectsPageTest, ALandscapeDocumentShowsTheSameFittingPercentage) {
  PlayWith({{attr::kOrientation, 90}}, [&](OpenSheet& sheet) {
    HWND page = sheet.Show(kEffects);
    EXPECT_TRUE(plat::ui::Check(page, kPrintOn, true));
    EXPECT_TRUE(plat::ui::Select(page, kTargets, u"A4"));
    EXPECT_EQ(sheet.Value(attr::kOrientation), 90);
    EXPECT_EQ(plat::ui::Text(page, kScaleEdit), u"97");
  });
}

TEST_F(EffectsPageTest, APaperLargerThanTheLargestCustomSizeTurnsFittingOn) {
  GMediaPool* pool = driver_->GetConfiguredMediaPool();
  ASSERT_NE(pool, nullptr);
  // At 600 dots per inch, 6600 by 10200 is 11 by 17 inches. Code 21 is what the sheet below
  // selects the paper by.
  pool->Add(new GMedia("11x17", GPoint(6600, 10200), GPoint(6400, 10000), GPoint(100, 100), 0, 21, 600, 600, attr::kMedia,
                       0, nullptr, nullptr));
  PlayWith({{attr::kPaperSize, 21}}, [&](OpenSheet& sheet) {
    (void)sheet.Show(kEffects);
    EXPECT_EQ(sheet.Value(attr::kFitToOtherSizeChoice), 1);
  });
  // The large paper is still in the pool here, so this run shows that selecting it, not merely
  // having it, turns fitting on.
  PlayWith({{attr::kPaperSize, kLetter}}, [&](OpenSheet& sheet) {
    (void)sheet.Show(kEffects);
    EXPECT_EQ(sheet.Value(attr::kFitToOtherSizeChoice), 0);
  });
}

// The setting is the administrator's, in the physical settings the device's copy follows.
TEST_F(EffectsPageTest, ADeviceThatScalesFromLargePapersKeepsPrintDocumentOnForThem) {
  // The int16_t braces give the three pairs one type, which the braced list needs. The scaling
  // attribute is 1 in each run, so only the paper decides whether the box is enabled.
  for (auto [paper, enabled] : {std::pair{int16_t{22}, false}, std::pair{int16_t{21}, false}, std::pair{kLetter, true}}) {
    PlayWith({{attr::kPaperSize, paper}, {attr::kScaleFromLargePaper, 1}}, [&](OpenSheet& sheet) {
      EXPECT_EQ(plat::ui::Enabled(sheet.Show(kEffects), kPrintOn), enabled) << paper;
    });
  }
}

}  // namespace
}  // namespace winnt40test
