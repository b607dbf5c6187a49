#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/graphics/GTransformAttribute.h"
#include "model/values/GPoint.h"

class GMedia;

// The geometry of printing several pages on one sheet side: the grid of rows and columns
// (and whether the sheet is turned for it), the cells of the logical pages in fill
// order, and the placement of a page into its cell. Every step answers nothing for a
// layout it cannot make (an empty sheet, margins and gaps that leave no room, a page
// order it does not know), so that the caller leaves the pages alone.
class NupLayout {
 public:
  // Page orders: rows top to bottom with columns left to right; columns left to right
  // with rows top to bottom; the same two with columns right to left.
  enum PageOrder : int32_t { kAcrossThenDown = 0, kDownThenAcross = 1, kBackThenDown = 2, kDownThenBack = 3 };

  // The sheet the grid is laid on: its size and unprintable margins, and the gaps between
  // columns (horizontal) and rows (vertical).
  struct Sheet {
    GPoint size;
    int16_t left = 0;
    int16_t right = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    int32_t horizontalGap = 0;
    int32_t verticalGap = 0;
  };

  struct Grid {
    int16_t rows = 0;
    int16_t columns = 0;
    // The sheet's orientation for the grid: 0 or 90 (the document's orientation modulo
    // 180 when the sheet keeps it).
    int32_t rotation = 0;
    float scale = 0.0f;
  };

  struct Cell {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;

    bool operator==(const Cell&) const = default;
  };

  // The grid whose cell shape comes closest to the sheet's; of equally close ones the
  // first in the order: rows by the larger factor, columns by it, and the same two with
  // the sheet turned.
  static std::optional<Grid> ChooseGrid(int32_t pagesPerSheet, const Sheet& sheet, int32_t documentOrientation);
  // One cell per grid position in the page order (empty when the cells would have no
  // room or the order is unknown).
  static std::vector<Cell> BuildCells(const Grid& grid, const Sheet& sheet, int32_t pageOrder);
  // The page, turned by the rotation (0, 90, 180 or 270), scaled to fit the cell and
  // centred in it. The identity for a page without a size.
  static GTransformAttribute PlacePage(const Cell& cell, const GMedia& page, int32_t rotation);
};
