/*
 * Exercises the filter that places several pages on one sheet. The fixture builds a document's
 * settings, then feeds the filter the document start and, page by page, starts, graphics and ends.
 * With a layout in force a page start gives two commands, the sheet's start or a null and then a
 * null that carries the page's placement; a page end gives a border command and then the sheet's
 * end or a null. Graphics take the placement of the page they belong to. A flush or the document
 * end closes a sheet that is only partly filled.
 */
#include "pipeline/filters/geometry/GNupFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

GMedia LetterSheet() { return MediaWithMargin(5100, 6600, 100, 1); }

// The defaults make a valid layout of four pages without borders, so Settings({}) switches the
// filter on. Tests fill the fields by position: pages, order, borders.
struct NupChoices {
  int16_t pages = 4;
  int16_t order = 0;
  int16_t borders = 0;
};

class GNupFilterJob : public ::testing::Test {
 protected:
  // The document's settings: the n-up group, the page media and the values given.
  GState* Settings(const NupChoices& choices, const GMedia& sheet = LetterSheet(), Values values = {}) {
    GState* settings = NewState(GPeripheral::kJobStateId, values);
    // The n-up values sit in a group state of their own inside the job's state, beside the sheet's
    // media.
    settings->Add(NewState(attr::kNUpSettings, {{attr::kNUpChoice, choices.pages},
                                                {attr::kNUpPageOrderChoice, choices.order},
                                                {attr::kNUpBordersChoice, choices.borders}}));
    settings->Add(new GMedia(sheet));
    return settings;
  }

  GCommandRef StartDocument(GState* settings) {
    GCommandRef start = DocumentStart(&driver_, settings);
    (void)Put(filter_, start);
    return start;
  }

  std::vector<GCommandRef> Page(Values values = {}) {
    return Put(filter_, PageStart(NewPageState(LetterSheet(), values)));
  }

  TurningJobDriver driver_;
  GNupFilter filter_{OLCString("nup"), nullptr, nullptr, GNupFilter::kClassId, nullptr};
};

TEST_F(GNupFilterJob, FivePagesOnFourUpSheets) {
  StartDocument(Settings({}));
  ASSERT_TRUE(filter_.IsEnabled());
  EXPECT_EQ(filter_.GetPageFlags(), GNupFilter::kLayoutFlags);
  std::string starts;
  std::string ends;
  // Four pages fill a sheet, so pages 1 and 5 bring a sheet start and page 4 brings the sheet end.
  // Page 5 leaves its sheet open, and the document end has to put the missing end before its own
  // command.
  for (int page = 1; page <= 5; ++page) {
    starts += "[" + Names(Page()) + "]";
    (void)Put(filter_, Graphic(nullptr));
    ends += "[" + Names(Put(filter_, PageEnd())) + "]";
  }
  EXPECT_EQ(starts, "[start null][null null][null null][null null][start null]");
  // Borders off: each page end still brings a (null) border command.
  EXPECT_EQ(ends, "[null null][null null][null null][null end][null null]");
  EXPECT_EQ(Names(Put(filter_, DocumentEnd())), "end docend");
  EXPECT_EQ(filter_.PageIndex(), 0);
}

// A flush ends a partly filled sheet like a document end, and the next page starts a
// sheet of its own; on an empty sheet the flush passes alone.
TEST_F(GNupFilterJob, FlushEndsAPartlyFilledSheet) {
  StartDocument(Settings({2, 0, 0}));
  ASSERT_TRUE(filter_.IsEnabled());
  std::string job;
  const auto put = [&](const std::vector<GCommandRef>& commands) { job += "[" + Names(commands) + "]"; };
  // With two pages per sheet, pages 1 and 2 fill the first and page 3 opens the second, which the
  // first flush closes. The index goes back to 0, so the second flush finds nothing to close, and
  // the page after it starts a sheet instead of taking the free cell.
  for (int page = 1; page <= 3; ++page) {
    put(Page());
    put(Put(filter_, PageEnd()));
  }
  put(Put(filter_, GCommandRef(new FlushCommand())));
  EXPECT_EQ(filter_.PageIndex(), 0);
  put(Put(filter_, GCommandRef(new FlushCommand())));
  put(Page());
  put(Put(filter_, PageEnd()));
  put(Put(filter_, DocumentEnd()));
  EXPECT_EQ(job,
            "[start null][null null][null null][null end][start null][null null][end flush]"
            "[flush]"
            "[start null][null null][end docend]");
}

TEST_F(GNupFilterJob, TwoUpTurnsTheSheetAndSwapsTheDuplexBinding) {
  // Two upright pages side by side need the sheet turned, from 5100 by 6600 to 6600 by 5100. The
  // turn exchanges the duplex values 1 and 2, in the document's settings here and in the page's
  // state below.
  const GCommandRef start = StartDocument(Settings({2, 0, 0}, LetterSheet(), {{attr::kDuplex, 1}}));
  EXPECT_EQ(filter_.Rows(), 1);
  EXPECT_EQ(filter_.Columns(), 2);
  EXPECT_EQ(filter_.GridRotation(), 90);
  EXPECT_EQ(ValueOf(start, attr::kDuplex), 2);

  const std::vector<GCommandRef> page = Page({{attr::kDuplex, 2}});
  ASSERT_EQ(Names(page), "start null");
  EXPECT_EQ(ValueOf(page[0], attr::kOrientation), 90);
  EXPECT_EQ(ValueOf(page[0], attr::kDuplex), 1);
  ASSERT_NE(PageMediaOf(page[0]), nullptr);
  EXPECT_EQ(PageMediaOf(page[0])->Size(), GPoint(6600, 5100));
  // The sheet's start itself stays unplaced; the placement travels on the null command after it.
  EXPECT_FALSE(HasTransform(page[0]));
  // The page fills the width of the first cell (3181 dots of 5100) and is centred in its
  // height; its printable origin moves with it.
  const float scale = 3181.0f / 5100.0f;
  EXPECT_TRUE(IsTransform(TransformOf(page[1]), 0, GPoint(164, 554), scale));

  // The n-up transform is the outermost: it takes the graphic's own inside it.
  const GTransformAttribute placed = Transform(0, GPoint(10, 20), 1.0f);
  // The graphic's offset shrinks with the page before the placement is added: 10 * 0.6237 + 164 =
  // 170.2 and 20 * 0.6237 + 554 = 566.5, cut to 170 and 566.
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(170, 566), scale));
}

TEST_F(GNupFilterJob, PageOrderTwoStartsTopRight) {
  StartDocument(Settings({4, 2, 0}));
  GPoint first;
  GPoint second;
  // Index 1 is the command with the placement. Half the sheet's width, 2550, separates the two
  // columns, and the equal heights checked below show that the second page goes to the left in the
  // same row, not down.
  TransformOf(Page()[1]).Translation(first);
  (void)Put(filter_, PageEnd());
  TransformOf(Page()[1]).Translation(second);
  EXPECT_GT(first.x, 5100 / 2);
  EXPECT_LT(second.x, 5100 / 2);
  EXPECT_EQ(first.y, second.y);
}

TEST_F(GNupFilterJob, BordersFrameEachCellInSheetCoordinates) {
  StartDocument(Settings({4, 0, 1}));
  (void)Page();
  const std::vector<GCommandRef> end = Put(filter_, PageEnd());
  ASSERT_EQ(Names(end), "rect null");
  auto* frame = static_cast<GRectangleGraphic*>(end[0].Get());
  const NupLayout::Cell& cell = filter_.Cells()[0];
  // The box is measured from the sheet's printable origin at (100, 100), which the frame's
  // transform adds back. Its edges lie one dot outside the cell, half the pen's width of 2: the
  // left edge is cell.x - 100 - 1, the right one cell.x + cell.width - 100 + 1.
  EXPECT_EQ(frame->BoundingBox(), (GRect{static_cast<int16_t>(cell.x - 101), static_cast<int16_t>(cell.y - 101),
                                         static_cast<int16_t>(cell.x + cell.width - 99),
                                         static_cast<int16_t>(cell.y + cell.height - 99)}));
  auto* bundle = dynamic_cast<GGraphicBundle*>(frame->GetState());
  ASSERT_NE(bundle, nullptr);
  auto* pen = dynamic_cast<GPen*>(bundle->Pen());
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->Width(), 2);
  EXPECT_TRUE(IsTransform(TransformOf(end[0]), 0, GPoint(100, 100), 1.0f));
  auto* clip = dynamic_cast<GClipToSingleRectangle*>(bundle->Clip());
  ASSERT_NE(clip, nullptr);
  // This is the whole sheet seen from its printable origin: -100 to 5100 - 100 = 5000 across and
  // -100 to 6600 - 100 = 6500 down, so a frame that reaches into the margin is not cut by the
  // clip.
  EXPECT_EQ(clip->Rect(), (GRect{-100, -100, 5000, 6500}));
}

TEST_F(GNupFilterJob, BordersOffDrawNothingWithNoPen) {
  StartDocument(Settings({4, 0, 0}));
  (void)Page();
  const std::vector<GCommandRef> end = Put(filter_, PageEnd());
  ASSERT_EQ(Names(end), "null null");
  // The border command still comes and still has a bundle; the kind of pen in it is what tells it
  // from a drawn border.
  auto* bundle = dynamic_cast<GGraphicBundle*>(end[0]->GetState());
  ASSERT_NE(bundle, nullptr);
  EXPECT_NE(dynamic_cast<GNoPen*>(bundle->Pen()), nullptr);
}

TEST_F(GNupFilterJob, ClipToThePageBecomesTheCellsPrintableArea) {
  StartDocument(Settings({}));
  (void)Page();
  const GCommandRef graphic = Graphic(nullptr);
  static_cast<GGraphicBundle*>(graphic->GetState())->SetClip(new GClipToPage());
  (void)Put(filter_, graphic);
  auto* clip = dynamic_cast<GClipToSingleRectangle*>(static_cast<GGraphicBundle*>(graphic->GetState())->Clip());
  ASSERT_NE(clip, nullptr);
  // The rectangle is in the page's own unscaled dots, 5100 - 200 = 4900 by 6600 - 200 = 6400; the
  // placement's transform brings it down to the cell.
  EXPECT_EQ(clip->Rect(), (GRect{0, 0, 4900, 6400}));
}

TEST_F(GNupFilterJob, PageScaleIsThePlacementsScale) {
  GState* settings = Settings({});
  StartDocument(settings);
  const std::unique_ptr<GState> page(NewPageState(LetterSheet()));
  int32_t mode = 0;
  GTransformAttribute::ScalePair expected;
  // Pages 5 and -3 both fall on cell 1 of four when the remainder is kept from going negative. The
  // language's own -3 % 4 is -3, which would index outside the cells.
  NupLayout::PlacePage(filter_.Cells()[1], LetterSheet(), 0).Scale(expected);
  EXPECT_EQ(filter_.GetPageScale(settings, page.get(), 5, &mode).x, expected.first);
  EXPECT_EQ(filter_.GetPageScale(settings, page.get(), -3, &mode).x, expected.first);
  mode = GeometryFilter::kScalingSuppressed;
  EXPECT_EQ(filter_.GetPageScale(settings, page.get(), 5, &mode).x, 0.0f);

  // This filter has seen no document start and the settings have no n-up group, so the page counts
  // as unscaled and the factor is 1.
  GNupFilter single;
  const std::unique_ptr<GState> plain(NewState(GPeripheral::kJobStateId));
  mode = 0;
  EXPECT_EQ(single.GetPageScale(plain.get(), page.get(), 1, &mode).x, 1.0f);
}

TEST_F(GNupFilterJob, LayoutThatCannotBeMadeLeavesThePagesAlone) {
  struct Case {
    const char* name;
    NupChoices choices;
    GMedia sheet;
    bool settings = true;
    int32_t deviceLayout = 0;
  };
  // Empty choices stand for the valid default of four pages, so the last two cases fail because of
  // the absent group and the device's own layout, not because of the numbers. Page orders run from
  // 0 to 3, which makes 4 and -1 the nearest values outside.
  const Case cases[] = {
      {"one page per sheet", {1, 0, 0}, LetterSheet()},
      {"no pages per sheet", {0, 0, 0}, LetterSheet()},
      {"negative pages per sheet", {-4, 0, 0}, LetterSheet()},
      {"page order beyond the four", {4, 4, 0}, LetterSheet()},
      {"negative page order", {4, -1, 0}, LetterSheet()},
      {"sheet without size", {4, 0, 0}, Media(GPoint(0, 0), GPoint(0, 0), GPoint(0, 0))},
      {"margins cover the sheet", {4, 0, 0}, Media(GPoint(1000, 1000), GPoint(600, 600), GPoint(0, 0))},
      {"too many cells for the sheet", {32767, 0, 0}, LetterSheet()},
      {"no n-up settings", {}, LetterSheet(), false},
      {"device lays pages out", {}, LetterSheet(), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new filter for each case keeps one layout from reaching the next. The driver is shared, so
    // its device layout is set every time.
    GNupFilter filter;
    driver_.deviceLayout = c.deviceLayout;
    GState* settings = c.settings ? Settings(c.choices, c.sheet) : NewState(GPeripheral::kJobStateId);
    (void)Put(filter, DocumentStart(&driver_, settings));
    EXPECT_FALSE(filter.IsEnabled());
    EXPECT_EQ(filter.GetPageFlags(), 0u);
    const GCommandRef page = PageStart(NewPageState(LetterSheet()));
    EXPECT_EQ(Put(filter, page)[0].Get(), page.Get());
    EXPECT_FALSE(HasTransform(page));
  }
}

TEST_F(GNupFilterJob, ResetForgetsTheJobsLayout) {
  StartDocument(Settings({}));
  (void)Page();
  // The reset comes in the middle of a sheet, after the first page of four. Afterwards the filter
  // counts as enabled but not configured: IsEnabled alone does not mean there is a layout, and the
  // cells are empty and must not be indexed.
  filter_.Reset();
  EXPECT_TRUE(filter_.IsEnabled());
  EXPECT_FALSE(filter_.IsConfigured());
  EXPECT_EQ(filter_.PagesPerSheet(), 1);
  EXPECT_EQ(filter_.PageIndex(), 0);
  EXPECT_TRUE(filter_.Cells().empty());
}

}  // namespace
}  // namespace pipeline::test
