/*
 * Works out how several logical pages share one sheet side, in three steps that keep no state.
 * ChooseGrid compares four arrangements and returns rows, columns, rotation and scale; BuildCells
 * turns such a grid into cell rectangles in fill order; PlacePage fits one page into one cell. The
 * caller carries the results from step to step and has to pass the same sheet to the first two.
 * Sizes are widened to 64 bits for the products and narrowed to dots at the end.
 */
#include "pipeline/filters/geometry/NupLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "model/media/GMedia.h"
#include "pipeline/filters/geometry/FilterState.h"

namespace {

using geometry::Dots;
using geometry::ToDots;

constexpr int64_t kRatioUnit = 1000;
// Room left on each side of a cell inside its share of the sheet.
constexpr int32_t kCellInset = 2;

// The larger factor a is the largest whose square is at most n; b makes a x b cover n.
std::pair<int64_t, int64_t> Factors(int32_t n) {
  // n has to be at least 1, which ChooseGrid checks. For 6 this gives 2 and 3; for 5 it gives 2
  // and 2, and b is raised to 3, leaving one cell spare. b is never smaller than a.
  int64_t a = 1;
  while ((a + 1) * (a + 1) <= n) ++a;
  int64_t b = n / a;
  if (a * b < n) ++b;
  return {a, b};
}

// A cell shape as width over height in thousandths; none when the layout leaves a side
// without room.
std::optional<int64_t> Ratio(int64_t across, int64_t width, int64_t down, int64_t height) {
  // This also keeps the division below from meeting a zero height.
  if (width <= 0 || height <= 0) return std::nullopt;
  return kRatioUnit * across * width / (down * height);
}

}  // namespace

std::optional<NupLayout::Grid> NupLayout::ChooseGrid(int32_t pagesPerSheet, const Sheet& sheet,
                                                     int32_t documentOrientation) {
  if (pagesPerSheet < 1 || sheet.size.x <= 0 || sheet.size.y <= 0) return std::nullopt;
  const auto [a, b] = Factors(pagesPerSheet);
  const int64_t width = sheet.size.x;
  const int64_t height = sheet.size.y;
  int64_t aw = width - sheet.left - sheet.right;
  int64_t ah = height - sheet.top - sheet.bottom;
  const int64_t gx = sheet.horizontalGap;
  const int64_t gy = sheet.verticalGap;
  // The target shape is that of the whole sheet, while the candidates are measured inside the
  // margins and gaps.
  const int64_t sheetRatio = width * kRatioUnit / height;
  // The order matters: 0 and 2 put the larger factor b down the sheet, 1 and 3 put it across, and
  // 2 and 3 swap the printable sides for a turned sheet. On 600 x 800 without margins or gaps, two
  // pages give 1500, 375, 2666 and 666 against a target of 750, so the last one wins with one row
  // of two columns.
  const std::array<std::optional<int64_t>, 4> candidates{
      Ratio(b, aw - (a - 1) * gx, a, ah - (b - 1) * gy), Ratio(a, aw - (b - 1) * gx, b, ah - (a - 1) * gy),
      Ratio(b, ah - (a - 1) * gx, a, aw - (b - 1) * gy), Ratio(a, ah - (b - 1) * gx, b, aw - (a - 1) * gy)};
  int chosen = -1;
  for (int i = 0; i < 4; ++i) {
    if (!candidates[i]) continue;
    // The strict comparison keeps the earlier candidate when two are equally close.
    if (chosen < 0 || std::llabs(sheetRatio - *candidates[i]) < std::llabs(sheetRatio - *candidates[chosen])) {
      chosen = i;
    }
  }
  if (chosen < 0) return std::nullopt;
  Grid grid;
  const bool turned = chosen >= 2;
  const bool largerFactorDown = chosen == 0 || chosen == 2;
  grid.rotation = chosen == 2 ? 0 : chosen == 3 ? 90 : NormalizeDegrees(documentOrientation) % 180;
  // Only the printable sides change places; the horizontal gap still lies between columns and the
  // vertical one between rows.
  if (turned) std::swap(aw, ah);
  grid.rows = static_cast<int16_t>(largerFactorDown ? b : a);
  grid.columns = static_cast<int16_t>(largerFactorDown ? a : b);
  if (int64_t{grid.rows} * grid.columns > 1) {
    ah -= (grid.rows - 1) * gy;
    aw -= (grid.columns - 1) * gx;
    // A cell wider in shape than the sheet is limited by its height, any other by its width. In
    // the 600 x 800 example 666 is below 750, so the scale is 800 / 2 / 600, about 0.667.
    const double scale = *candidates[chosen] > sheetRatio ? static_cast<double>(ah) / grid.rows / height
                                                          : static_cast<double>(aw) / grid.columns / width;
    grid.scale = static_cast<float>(std::max(scale, 0.0));
  }
  return grid;
}

std::vector<NupLayout::Cell> NupLayout::BuildCells(const Grid& grid, const Sheet& sheet, int32_t pageOrder) {
  std::vector<Cell> cells;
  if (grid.rows < 1 || grid.columns < 1 || pageOrder < kAcrossThenDown || pageOrder > kDownThenBack) return cells;
  // The gaps between the columns and both margins come off before the division, the insets after
  // it. A width of 600 with margins of 10, a gap of 20 and two columns gives 560 / 2 - 4 = 276.
  const int64_t width = (sheet.size.x + sheet.horizontalGap * int64_t{1 - grid.columns} - sheet.left - sheet.right) /
                            grid.columns -
                        2 * kCellInset;
  const int64_t height = (sheet.size.y + sheet.verticalGap * int64_t{1 - grid.rows} - sheet.top - sheet.bottom) /
                             grid.rows -
                         2 * kCellInset;
  if (width <= 0 || height <= 0) return cells;
  const bool columnsFirst = pageOrder == kDownThenAcross || pageOrder == kDownThenBack;
  const bool rightToLeft = pageOrder == kBackThenDown || pageOrder == kDownThenBack;
  const int32_t outer = columnsFirst ? grid.columns : grid.rows;
  const int32_t inner = columnsFirst ? grid.rows : grid.columns;
  cells.reserve(static_cast<size_t>(outer) * static_cast<size_t>(inner));
  for (int32_t i = 0; i < outer; ++i) {
    for (int32_t j = 0; j < inner; ++j) {
      const int32_t row = columnsFirst ? j : i;
      const int32_t step = columnsFirst ? i : j;
      // Orders that run from right to left mirror only the column: with three columns, step 0
      // lands in column 2. Rows run from top to bottom in each order.
      const int32_t column = rightToLeft ? grid.columns - 1 - step : step;
      cells.push_back(Cell{Dots(static_cast<int32_t>(column * (width + sheet.horizontalGap) + sheet.left + kCellInset)),
                           Dots(static_cast<int32_t>(row * (height + sheet.verticalGap) + sheet.top + kCellInset)),
                           static_cast<int16_t>(width), static_cast<int16_t>(height)});
    }
  }
  return cells;
}

GTransformAttribute NupLayout::PlacePage(const Cell& cell, const GMedia& page, int32_t rotation) {
  // A quarter turn swaps the page's sides before it is fitted to the cell.
  const bool sideways = rotation == 90 || rotation == 270;
  const double extentX = sideways ? page.Size().y : page.Size().x;
  const double extentY = sideways ? page.Size().x : page.Size().y;
  if (extentX <= 0 || extentY <= 0) return GTransformAttribute();
  // The tighter axis sets the scale; the slack on the other is halved below to centre the page.
  const float scale = static_cast<float>(std::min(cell.width / extentX, cell.height / extentY));
  const double s = scale;
  const double dx = (cell.width - extentX * s) * 0.5;
  const double dy = (cell.height - extentY * s) * 0.5;
  const double ox = page.PrintableOrigin().x * s;
  const double oy = page.PrintableOrigin().y * s;
  const int32_t right = cell.x + cell.width;
  const int32_t bottom = cell.y + cell.height;
  GPoint offset;
  // The offset is measured from the cell corner where the turned page has its origin, and a
  // quarter turn also swaps the two parts of the printable origin. An 800 x 600 page with origin
  // (10, 20), turned by 90 into a 300 x 400 cell at (0, 0), has scale 0.5 and offset (10, 395).
  switch (rotation) {
    case 90:
      offset = GPoint(Dots(cell.x + ToDots(dx + oy)), Dots(bottom - ToDots(dy + ox)));
      break;
    case 180:
      offset = GPoint(Dots(right - ToDots(dx + ox)), Dots(bottom - ToDots(dy + oy)));
      break;
    case 270:
      offset = GPoint(Dots(right - ToDots(dx + oy)), Dots(cell.y + ToDots(dy + ox)));
      break;
    default:
      offset = GPoint(Dots(cell.x + ToDots(dx + ox)), Dots(cell.y + ToDots(dy + oy)));
      break;
  }
  return GTransformAttribute(static_cast<int16_t>(rotation), offset, {scale, scale});
}
