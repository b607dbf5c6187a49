/*
 * Drives the watermark filter through whole jobs with a recording job driver, and checks the
 * dithered pattern that is made from a watermark's colour. Start must come first, since the
 * document start brings the filter both the driver and the chosen watermark. PrintPages then sends
 * a start and an end for each page, and the watermark shows up in what the filter returns for the
 * page end. The driver's lists and its release count tell how often a handle was asked for, used
 * and given back.
 */
#include "pipeline/filters/marking/WGWatermarkFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmap.h"
#include "model/colour/GPaletteTable.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/MarkingDoubles.h"
#include "pipeline/filters/marking/WatermarkPattern.h"

namespace pipeline::test {
namespace {

using Sequence = std::vector<std::string>;

// The chosen watermark with its first-page choice and flag; nullopt leaves a value out.
MPersistentObject* Watermark(std::optional<int16_t> firstPageOnly, std::optional<int16_t> flag) {
  auto* record = new GAttributeComposite(attr::kSelectedWatermark);
  record->Add(new GStringAttribute("DRAFT", attr::kWatermarkText));
  record->Add(new GStringAttribute("Arial", attr::kWMFont));
  // Style 1 | 4 is bold and underlined: the description test expects weight 700 and underline 1
  // from it, with italic and strikeout 0. The colour values are choices, not intensities: 1 picks
  // a component and 0 leaves it to the shade level.
  const std::pair<int32_t, int16_t> values[] = {
      {attr::kWMFontCharSet, 0},   {attr::kWMFontStyle, 1 | 4}, {attr::kWMFontWidth, 12},
      {attr::kWMFontSize, 100},    {attr::kWMFontEscapement, 4}, {attr::kWMCustomAngle, 30},
      {attr::kWMOffsetX, -20},     {attr::kWMOffsetY, 40},       {attr::kWMShadeLevel, 255},
      {attr::kWMColorRed, 1},      {attr::kWMColorGreen, 0},     {attr::kWMColorBlue, 0}};
  for (const auto& [id, value] : values) record->Add(new GValueAttribute(value, id));
  if (firstPageOnly) record->Add(new GValueAttribute(*firstPageOnly, attr::kWMFirstPageOnly));
  if (flag) record->Add(new GValueAttribute(*flag, attr::kSelectedWatermarkFlag));
  return record;
}

class WGWatermarkFilterTest : public ::testing::Test {
 protected:
  // A null watermark gives a job state without one, and a null driver a job without a driver.
  void Start(MPersistentObject* watermark, JobDriver* driver) {
    MPersistentObject* job = StateWith(GPeripheral::kJobStateId, {});
    if (watermark != nullptr) job->Add(watermark);
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", driver, job, 0));
    GCommandRef result(filter_.PutCommand(start.Get()));
    // The document start comes back as the same object, whether or not the job gets a watermark.
    EXPECT_EQ(result.Get(), start.Get());
  }

  // Each page's page end as the filter hands it on.
  std::vector<Sequence> PrintPages(int pages, bool withMedia = true) {
    std::vector<Sequence> ends;
    for (int page = 0; page < pages; ++page) {
      MPersistentObject* state = StateWith(GPeripheral::kPageStateId, {});
      if (withMedia) state->Add(PageMedia(1, "Plain"));
      GCommandRef start(new GPageStart(state, 0));
      GCommandRef passed(filter_.PutCommand(start.Get()));
      EXPECT_EQ(passed.Get(), start.Get());
      GCommandRef end(new GPageEnd());
      // A marked page end comes back with the watermark in front of it, an unmarked one alone.
      // Flatten makes both comparable as lists.
      ends.push_back(Flatten(GCommandRef(filter_.PutCommand(end.Get()))));
    }
    return ends;
  }

  // Declared before the filter and so destroyed after it, as the filter is handed a pointer to
  // this driver.
  WatermarkJobDriver driver_;
  WGWatermarkFilter filter_;
};

// The watermark comes before the page end, while the page is still open.
const Sequence kMarked{"Watermark", "PageEnd"};
const Sequence kPlain{"PageEnd"};

TEST_F(WGWatermarkFilterTest, FirstPageOnlyMarksTheFirstPageEnd) {
  Start(Watermark(1, 0), &driver_);
  EXPECT_EQ(filter_.WatermarkMode(), WGWatermarkFilter::kFirstPageOnly);
  EXPECT_EQ(PrintPages(3), (std::vector<Sequence>{kMarked, kPlain, kPlain}));
  EXPECT_EQ(driver_.descriptions.size(), 1u);
  EXPECT_EQ(driver_.builtHandles, std::vector<uint32_t>{1});
  // One handle for three pages: later pages neither ask for one nor release one.
  EXPECT_EQ(driver_.releases, 1);
  EXPECT_EQ(filter_.WatermarkHandle(), 0u) << "the handle goes right after the build";
}

TEST_F(WGWatermarkFilterTest, EveryPageModeBuildsAWatermarkForEachPage) {
  Start(Watermark(0, 0), &driver_);
  EXPECT_EQ(PrintPages(3), (std::vector<Sequence>{kMarked, kMarked, kMarked}));
  // Nothing is kept from page to page: three pages take three handles, three builds and three
  // releases.
  EXPECT_EQ(driver_.descriptions.size(), 3u);
  EXPECT_EQ(driver_.builds.size(), 3u);
  EXPECT_EQ(driver_.releases, 3);
  // The media may have gone with their pages by now, so the pointers are compared with null and
  // not followed.
  for (const GMedia* media : driver_.buildMedia) EXPECT_NE(media, nullptr);
}

TEST_F(WGWatermarkFilterTest, TheDescriptionComesFromTheChosenWatermarkAndThePage) {
  Start(Watermark(1, 0), &driver_);
  PrintPages(1);
  ASSERT_EQ(driver_.descriptions.size(), 1u);
  const WatermarkDescription& d = driver_.descriptions.front();
  EXPECT_EQ(d.text, OLWString(u"DRAFT"));
  EXPECT_EQ(d.textLength, 5);
  EXPECT_EQ(d.fontName, OLWString(u"Arial"));
  // A point is 1/72 inch, so 100 * 600 / 72 = 833.3, cut to 833. The 600 is the default resolution
  // of PageMedia.
  EXPECT_EQ(d.height, -833) << "100 points at 600 dots per inch, negative";
  EXPECT_EQ(d.width, 12);
  EXPECT_EQ(d.value4, 4);
  EXPECT_EQ(d.weight, 700);
  EXPECT_EQ(d.italic, 0);
  EXPECT_EQ(d.underline, 1);
  EXPECT_EQ(d.strikeout, 0);
  EXPECT_EQ(d.pointSize, 100);
  EXPECT_EQ(d.shade, 255);
  EXPECT_EQ(d.offsetX, -20);
  EXPECT_EQ(d.offsetY, 40);
  EXPECT_EQ(d.angleMode, 4);
  EXPECT_EQ(d.customAngle, 30);
  // Red was chosen and is full. Green and blue take the shade level, where 255 becomes 232, so
  // that the unchosen components stay below full.
  EXPECT_EQ(d.color.Red(), 255);
  EXPECT_EQ(d.color.Green(), 232);
  EXPECT_EQ(d.color.Blue(), 232);
  EXPECT_EQ(d.color.Alpha(), 255);
  ASSERT_EQ(driver_.pageSizes.size(), 1u);
  // The driver gets the medium's first size, not the smaller 4900 by 6400.
  EXPECT_EQ(driver_.pageSizes.front().x, 5100);
  EXPECT_EQ(driver_.pageSizes.front().y, 6600);
  EXPECT_EQ(driver_.builds.front(), OLWString(u"DRAFT"));
}

TEST_F(WGWatermarkFilterTest, TheColourKeepsTheChosenComponentsFullAndShadesTheRest) {
  Start(Watermark(0, 0), &driver_);
  struct Case {
    int16_t shade;
    std::array<uint8_t, 3> given;
    std::array<uint8_t, 3> expected;
  };
  // A component counts as chosen at exactly 1, so 9, 9, 9 gives the same grey as 0, 0, 0. The
  // others take the shade held to 0..255: 300 gives 255 and -5 gives 0. Exactly 255 turns into
  // 232, while 254 stays 254 and 300 ends at a full 255.
  const Case cases[] = {
      {255, {1, 0, 0}, {255, 232, 232}}, {255, {0, 0, 0}, {232, 232, 232}}, {255, {9, 9, 9}, {232, 232, 232}},
      {100, {1, 1, 0}, {255, 255, 100}}, {100, {0, 1, 0}, {100, 255, 100}}, {100, {0, 1, 1}, {100, 255, 255}},
      {100, {0, 0, 1}, {100, 100, 255}}, {100, {1, 0, 1}, {255, 100, 255}}, {254, {1, 0, 0}, {255, 254, 254}},
      {300, {1, 0, 0}, {255, 255, 255}}, {-5, {0, 0, 1}, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    // MapColour changes the components in place, so it works on a copy and the case keeps its
    // input for the message.
    std::array<uint8_t, 3> rgb = c.given;
    EXPECT_EQ(filter_.MapColour(c.shade, rgb[0], rgb[1], rgb[2]), 0);
    EXPECT_EQ(rgb, c.expected) << c.shade << " " << int(c.given[0]) << int(c.given[1]) << int(c.given[2]);
  }
  // Set after the job has started and still obeyed, so the filter asks the driver at the time of
  // mapping. The result 1 reports grey, where 0 reported a kept colour.
  driver_.textAsBlack = 1;
  std::array<uint8_t, 3> rgb{1, 0, 1};
  EXPECT_EQ(filter_.MapColour(120, rgb[0], rgb[1], rgb[2]), 1);
  EXPECT_EQ(rgb, (std::array<uint8_t, 3>{120, 120, 120})) << "text as black prints the watermark grey";
}

TEST_F(WGWatermarkFilterTest, NoWatermarkDisablesTheFilterForTheJob) {
  struct Case {
    const char* name;
    MPersistentObject* watermark;
    bool withDriver;
  };
  // A job is marked when the first-page choice is 0 or 1, the flag is present and 0, and there is
  // a driver. Each case breaks one of these or has no watermark at all.
  const Case cases[] = {
      {"first page only 2", Watermark(2, 0), true},  {"no first-page choice", Watermark(std::nullopt, 0), true},
      {"flag set", Watermark(1, 1), true},           {"no flag", Watermark(0, std::nullopt), true},
      {"no driver", Watermark(1, 0), false},         {"no watermark chosen", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One filter serves all the cases, so each begins by clearing what the last job left.
    filter_.Reset();
    Start(c.watermark, c.withDriver ? &driver_ : nullptr);
    EXPECT_FALSE(filter_.IsEnabled());
    EXPECT_EQ(filter_.WatermarkMode(), WGWatermarkFilter::kNoWatermark);
    EXPECT_EQ(PrintPages(1), std::vector<Sequence>{kPlain});
  }
  EXPECT_TRUE(driver_.descriptions.empty());
}

TEST_F(WGWatermarkFilterTest, APageTheDriverCannotMarkPassesUnchanged) {
  // Every-page mode, so that each of the three pages below is one the filter would mark.
  Start(Watermark(0, 0), &driver_);
  EXPECT_EQ(PrintPages(1, false), std::vector<Sequence>{kPlain}) << "a page without medium asks for no handle";
  EXPECT_TRUE(driver_.descriptions.empty());
  driver_.handle = 0;
  EXPECT_EQ(PrintPages(1), std::vector<Sequence>{kPlain});
  EXPECT_TRUE(driver_.builds.empty());
  driver_.handle = 1;
  driver_.buildsNothing = true;
  EXPECT_EQ(PrintPages(1), std::vector<Sequence>{kPlain});
  // Counted over all three pages: without a handle there is nothing to release, but a handle whose
  // build gave nothing is still released.
  EXPECT_EQ(driver_.releases, 1);
}

// Bit set: white; clear: the ink of palette entry 0.
std::array<uint8_t, 2> PatternRow(const GBitmap& pattern, int row) {
  std::array<uint8_t, 2> bytes{};
  // Sixteen pixels of one bit each fill two bytes.
  EXPECT_EQ(pattern.GetScanline(bytes.data(), 0, 16, row, 0), 2u);
  return bytes;
}

TEST(WatermarkPatternTest, DithersTheColourOverWhiteByTheThresholds) {
  struct Case {
    GRGBColor colour;
    std::array<uint8_t, 3> ink;
    std::array<uint8_t, 2> row0;
    std::array<uint8_t, 2> row4;
  };
  // The ink keeps full components and drops the others to 0, so pale red is dithered from pure
  // red. In row 0, 0xFB has one clear bit in eight; in row 4, 0x9F has two. Black inks every pixel
  // of these rows and white none.
  const Case cases[] = {
      // Darkness 23: only the thresholds up to 23 take the ink.
      {GRGBColor(255, 232, 232, 255), {255, 0, 0}, {0xFB, 0xFB}, {0x9F, 0x9F}},
      {GRGBColor(0, 0, 0, 255), {0, 0, 0}, {0x00, 0x00}, {0x00, 0x00}},
      {GRGBColor(255, 255, 255, 255), {255, 255, 255}, {0xFF, 0xFF}, {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    GBitmap pattern;
    MakeWatermarkPattern(pattern, c.colour);
    EXPECT_EQ(pattern.BitsPerPixel(), 1u);
    EXPECT_EQ(pattern.Bounds(), (GRect{0, 0, 16, 16}));
    const GPaletteTable* palette = pattern.Palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->EntryCount(), 2u);
    const GRGBColor* ink = palette->ColorAt(0);
    EXPECT_EQ((std::array<uint8_t, 3>{ink->Red(), ink->Green(), ink->Blue()}), c.ink);
    const GRGBColor white(255, 255, 255, 255);
    EXPECT_TRUE(palette->ColorAt(1)->IsEquivalentTo(&white));
    // Both bytes of a row are equal in each case, as the dither repeats after eight pixels. Row 4
    // is read too, since its thresholds differ from those of row 0.
    EXPECT_EQ(PatternRow(pattern, 0), c.row0);
    EXPECT_EQ(PatternRow(pattern, 4), c.row4);
  }
}

}  // namespace
}  // namespace pipeline::test
