/*
 * Checks the arithmetic of placing several pages on one sheet, without any filter or job. The
 * steps follow one another in use: a grid of rows, columns and sheet rotation is chosen, the sheet
 * is cut into cells in fill order, and a page is fitted into a cell. Here each step gets hand-made
 * input, so a failure points to that step alone.
 */
#include "pipeline/filters/geometry/NupLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "GeometryFixture.h"

namespace pipeline::test {
namespace {

using Cell = NupLayout::Cell;

// A Letter sheet at 600 dpi with 100-dot margins and 30-dot gaps.
NupLayout::Sheet LetterNupSheet() { return NupLayout::Sheet{GPoint(5100, 6600), 100, 100, 100, 100, 30, 30}; }

TEST(NupLayoutGrid, CellShapeClosestToTheSheetWins) {
  struct Case {
    int32_t pages;
    int32_t documentOrientation;
    int16_t rows;
    int16_t columns;
    int32_t rotation;
  };
  // For two pages the turned sheet leaves cells of about 3185 by 4900, a ratio of 0.65 against the
  // sheet's 0.77; two columns on the upright sheet would give 2435 by 6400, or 0.38. Six pages
  // also turn the sheet: 2113 by 2435 is 0.87, while three rows of two upright would be 1.15. A
  // document orientation of 270 turns the sheet for four pages although the grid stays two by two.
  const Case cases[] = {
      {2, 0, 1, 2, 90},  // two pages side by side on the turned sheet
      {4, 0, 2, 2, 0},   // equal candidates: the first (rows by the larger factor) wins
      {4, 270, 2, 2, 90},
      {6, 0, 2, 3, 90},
      {9, 0, 3, 3, 0},
      {16, 0, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    const std::optional<NupLayout::Grid> grid = NupLayout::ChooseGrid(c.pages, LetterNupSheet(), c.documentOrientation);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->rows, c.rows);
    EXPECT_EQ(grid->columns, c.columns);
    EXPECT_EQ(grid->rotation, c.rotation);
  }
}

TEST(NupLayoutGrid, NoGridWithoutPagesOrRoom) {
  struct Case {
    const char* name;
    int32_t pages;
    NupLayout::Sheet sheet;
  };
  // No grid is an empty optional, not a grid of zero rows. In the last case a single gap of 9000
  // is already wider than either side of the sheet.
  const Case cases[] = {
      {"no pages", 0, LetterNupSheet()},
      {"negative count", -4, LetterNupSheet()},
      {"sheet without height", 4, NupLayout::Sheet{GPoint(5100, 0), 0, 0, 0, 0, 30, 30}},
      {"sheet without width", 4, NupLayout::Sheet{GPoint(0, 6600), 0, 0, 0, 0, 30, 30}},
      {"margins cover the sheet", 4, NupLayout::Sheet{GPoint(5100, 6600), 3000, 3000, 4000, 4000, 30, 30}},
      {"gaps cover the sheet", 4, NupLayout::Sheet{GPoint(5100, 6600), 0, 0, 0, 0, 9000, 9000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(NupLayout::ChooseGrid(c.pages, c.sheet, 0).has_value());
  }
}

TEST(NupLayoutCells, PageOrderSetsTheFillOrder) {
  const NupLayout::Sheet sheet{GPoint(1000, 1000), 0, 0, 0, 0, 0, 0};
  const NupLayout::Grid grid{2, 2, 0, 0.5f};
  // Half of 1000 is 500; a cell is 4 smaller and the first starts 2 in. The next starts one
  // reduced cell plus the gap further on, at 2 + 496 + 0 = 498, not at 502.
  const Cell topLeft{2, 2, 496, 496};
  const Cell topRight{498, 2, 496, 496};
  const Cell bottomLeft{2, 498, 496, 496};
  const Cell bottomRight{498, 498, 496, 496};
  struct Case {
    int32_t order;
    std::vector<Cell> cells;
  };
  // Orders 0 and 2 fill row by row, 1 and 3 column by column; 2 and 3 begin at the right. Numbers
  // outside 0 to 3 give no cells.
  const Case cases[] = {
      {0, {topLeft, topRight, bottomLeft, bottomRight}},
      {1, {topLeft, bottomLeft, topRight, bottomRight}},
      {2, {topRight, topLeft, bottomRight, bottomLeft}},
      {3, {topRight, bottomRight, topLeft, bottomLeft}},
      {4, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(NupLayout::BuildCells(grid, sheet, c.order), c.cells);
  }
}

TEST(NupLayoutCells, TurnedLetterSheetForTwoPages) {
  const NupLayout::Sheet turned{GPoint(6600, 5100), 100, 100, 100, 100, 30, 30};
  const std::vector<Cell> cells = NupLayout::BuildCells(NupLayout::Grid{1, 2, 90, 0.6f}, turned, 0);
  // Width: (6600 - 200 - 30) / 2 - 4 = 3181. Height: 5100 - 200 - 4 = 4896. The second cell starts
  // at 102 + 3181 + 30 = 3313.
  EXPECT_EQ(cells, (std::vector<Cell>{{102, 102, 3181, 4896}, {3313, 102, 3181, 4896}}));
  // The margins leave 400 dots and the gap takes all of them, so there is nothing to divide.
  const NupLayout::Sheet crowded{GPoint(600, 600), 100, 100, 100, 100, 400, 400};
  EXPECT_TRUE(NupLayout::BuildCells(NupLayout::Grid{2, 2, 0, 0.1f}, crowded, 0).empty());
}

TEST(NupLayoutPlacement, PageIsTurnedScaledAndCentredInItsCell) {
  // Scales that single precision holds exactly: 250 / 800 and 250 / 1000.
  const Cell cell{100, 200, 250, 600};
  const GMedia page = Media(GPoint(800, 1000), GPoint(40, 60), GPoint(700, 900));
  struct Case {
    int32_t rotation;
    GPoint translation;
    float scale;
  };
  // Unturned, the width limits the scale to 250 / 800. The page is then 312 high, so y is 200 +
  // (600 - 312) / 2 + 18 = 362, where 18 is the scaled origin; x is 100 + 12. At 90 degrees the
  // page's height of 1000 lies across the cell, so the scale is 250 / 1000, and y is measured from
  // the far edge of the placed page: 400 + 200 - 10 = 590.
  const Case cases[] = {
      {0, GPoint(112, 362), 0.3125f},
      {90, GPoint(115, 590), 0.25f},
      {180, GPoint(338, 638), 0.3125f},
      {270, GPoint(335, 410), 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    EXPECT_TRUE(IsTransform(NupLayout::PlacePage(cell, page, c.rotation), static_cast<int16_t>(c.rotation),
                            c.translation, c.scale));
  }
  // A page without size cannot be scaled to fit, so the identity comes back instead of a division
  // by zero.
  EXPECT_TRUE(IsTransform(NupLayout::PlacePage(cell, Media(GPoint(0, 0), GPoint(0, 0), GPoint(0, 0)), 0), 0,
                          GPoint(0, 0), 1.0f));
}

}  // namespace
}  // namespace pipeline::test
