/*
 * Works out the geometry of the preview in one pass from the constructor; afterwards the object is
 * only read. A logical square larger than any paper involved is chosen first, then the sheet and
 * page area are centred in it, the rows and columns picked, the cells sized and finally the pages
 * placed. Each step reads fields set by the one before, so the order is fixed. A step that cannot
 * go on returns early, which leaves the page list empty and so marks the layout as empty.
 */
#include "ui/controls/preview/PreviewLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

struct SheetSize {
  int64_t width = 0;
  int64_t height = 0;
};

// The size with its long side horizontal or vertical.
SheetSize Turned(int64_t width, int64_t height, bool landscape) {
  const int64_t longer = std::max(width, height);
  const int64_t shorter = std::min(width, height);
  return landscape ? SheetSize{longer, shorter} : SheetSize{shorter, longer};
}

// The right and bottom edges are derived from left and top, so an odd remainder moves the
// rectangle by half a unit but never changes its size.
RECT CentredIn(int32_t extent, SheetSize size) {
  const auto left = static_cast<LONG>((extent - size.width) / 2);
  const auto top = static_cast<LONG>((extent - size.height) / 2);
  return RECT{left, top, static_cast<LONG>(left + size.width), static_cast<LONG>(top + size.height)};
}

int32_t LaidWidth(const RECT& rect) { return rect.right - rect.left; }
int32_t LaidHeight(const RECT& rect) { return rect.bottom - rect.top; }

// A side's share of another in percent; 0 for a side of no size.
int64_t PercentOf(int64_t part, int64_t whole) { return whole > 0 ? part * 100 / whole : 0; }

// Aspect of the grid's cells in hundredths: pages laid sideways (2 and 6 per sheet, and
// one page) take the page area's width over its height, the others its height over its
// width, which is the page's own width over height either way.
bool UsesWidthOverHeight(int pages) { return pages == 1 || pages == 2 || pages == 6; }

}  // namespace

PreviewLayout::PreviewLayout(const PreviewValues& values, SIZE item) {
  const int32_t side = std::min(item.cx, item.cy);
  if (side <= kSmallestItem) return;
  const int64_t paperWidth = values.IsBooklet() ? values.bookletWidth : values.paperWidth;
  const int64_t paperHeight = values.IsBooklet() ? values.bookletHeight : values.paperHeight;
  int64_t largest = std::max<int64_t>({values.largestExtent, paperWidth, paperHeight});
  if (values.fitToSize) largest = std::max<int64_t>({largest, values.targetWidth, values.targetHeight});
  if (largest <= 0) return;
  // Rounding the factor up keeps the longest side under side - 15 pixels, and makes the extent an
  // exact multiple of the side. With a side of 115 and a largest length of 10000 the factor is
  // 10000 / 100 + 1 = 101, so the extent is 11615 and the paper takes about 99 pixels.
  const int64_t extent = side * (largest / (side - kSmallestItem) + 1);
  if (extent > INT32_MAX / 4) return;  // no sheet is that large; keeps every sum below in range
  extent_ = static_cast<int32_t>(extent);
  unitsPerPixel_ = std::max(1, extent_ / side);
  PlaceSheet(values);
  if (LaidWidth(sheet_) <= 0 || LaidHeight(sheet_) <= 0 || LaidWidth(pageArea_) <= 0 || LaidHeight(pageArea_) <= 0) return;
  ChooseGrid(values);
  if (!SizeCells(values)) return;
  PlacePages(values);
}

void PreviewLayout::PlaceSheet(const PreviewValues& values) {
  const int16_t pages = values.LaidOutPages();
  // Two and six pages lie sideways on the sheet, so they flip the document's orientation: a
  // portrait document with 2 pages gets a landscape sheet.
  sheetLandscape_ = values.IsLandscape() != (pages == 2 || pages == 6);
  const bool booklet = values.IsBooklet();
  const SheetSize paper = Turned(booklet ? values.bookletWidth : values.paperWidth,
                                 booklet ? values.bookletHeight : values.paperHeight, sheetLandscape_);
  fitted_ = values.fitToSize && !booklet;
  // When fitted, the sheet takes the target size while the page area keeps the paper's size;
  // otherwise both are the same rectangle. A booklet ignores the target size.
  const SheetSize sheet = fitted_ ? Turned(values.targetWidth, values.targetHeight, sheetLandscape_) : paper;
  sheet_ = CentredIn(extent_, sheet);
  pageArea_ = CentredIn(extent_, paper);
  if (fitted_) {
    const int64_t across = PercentOf(sheet.width, paper.width);
    const int64_t down = PercentOf(sheet.height, paper.height);
    // The percentages are truncated, so a target less than one percent larger than the paper still
    // counts as exact.
    exact_ = across == 100 && down == 100;
    // The smaller ratio lets the page fit both ways: 5100 by 6600 onto 4960 by 7016 gives 97 and
    // 106, so 97.
    scale_ = values.scaleToFit ? static_cast<int32_t>(std::min(across, down)) : 100;
  } else {
    scale_ = values.scale > 0 ? values.scale : 100;
  }
}

void PreviewLayout::ChooseGrid(const PreviewValues& values) {
  const bool landscape = values.IsLandscape();
  switch (values.LaidOutPages()) {
    case 2: rows_ = landscape ? 2 : 1; columns_ = landscape ? 1 : 2; break;
    case 4: rows_ = 2; columns_ = 2; break;
    case 6: rows_ = landscape ? 3 : 2; columns_ = landscape ? 2 : 3; break;
    case 9: rows_ = 3; columns_ = 3; break;
    case 16: rows_ = 4; columns_ = 4; break;
    // A page count without a grid of its own is shown as a single page.
    default: rows_ = 1; columns_ = 1; break;
  }
}

bool PreviewLayout::SizeCells(const PreviewValues& values) {
  const int64_t width = LaidWidth(pageArea_);
  const int64_t height = LaidHeight(pageArea_);
  margin_ = values.IsFullSizeBooklet() ? 0 : static_cast<int32_t>((width + height) / 28);
  int64_t cellWidth = width;
  int64_t cellHeight = height;
  if (rows_ * columns_ == 1) {
    if (scale_ != 100) {
      cellWidth = width * scale_ / 100;
      cellHeight = height * scale_ / 100;
    }
  } else if (values.IsFullSizeBooklet()) {
    // Halved across the long side: the two pages touch at the fold.
    cellWidth = width / columns_;
    cellHeight = height / rows_;
  } else {
    const int64_t aspect = UsesWidthOverHeight(values.LaidOutPages()) ? PercentOf(width, height) : PercentOf(height, width);
    if (aspect <= 0) return false;
    // Cells are first sized from the height, with a margin around each row. Four pages on 5100 by
    // 6600 have margin 417 and aspect 129, so a cell is (6600 - 1251) / 2 = 2674 high and 267400 /
    // 129 = 2072 wide.
    cellHeight = (height - (rows_ + 1) * int64_t{margin_}) / rows_;
    cellWidth = cellHeight * 100 / aspect;
    // If that leaves columns less than half a margin apart, the cells are sized from the width
    // instead. Two pages on 6600 by 5100 would be 3306 wide and overlap, so they become 2674 wide
    // and 3449 high.
    if ((width - cellWidth * columns_) / (columns_ + 1) < margin_ / 2) {
      cellWidth = (width - (columns_ + 1) * int64_t{margin_}) / columns_;
      cellHeight = cellWidth * aspect / 100;
    }
    // The gaps are taken from the space really left over, not from the margin, so the grid is
    // centred both ways.
    rowGap_ = static_cast<int32_t>((height - cellHeight * rows_) / (rows_ + 1));
    columnGap_ = static_cast<int32_t>((width - cellWidth * columns_) / (columns_ + 1));
  }
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  cellWidth_ = static_cast<int32_t>(cellWidth);
  cellHeight_ = static_cast<int32_t>(cellHeight);
  indent_ = cellWidth_ / 28 + cellHeight_ / 28;
  // Two device pixels is the least spacing at which neighbouring lines still show a gap.
  lineSpacing_ = std::max(std::max(cellWidth_, cellHeight_) / 24, 2 * unitsPerPixel_);
  return true;
}

void PreviewLayout::PlacePages(const PreviewValues& values) {
  if (rows_ * columns_ == 1) {
    RECT cell = pageArea_;
    if (fitted_ && exact_) {
      cell = sheet_;
    } else if (scale_ != 100) {
      // A fitted page is centred on the target sheet, while a page that is merely scaled stays at
      // the top left corner of the paper.
      const RECT& around = fitted_ ? sheet_ : pageArea_;
      const LONG left = fitted_ ? around.left + (LaidWidth(around) - cellWidth_) / 2 : around.left;
      const LONG top = fitted_ ? around.top + (LaidHeight(around) - cellHeight_) / 2 : around.top;
      cell = RECT{left, top, left + cellWidth_, top + cellHeight_};
    }
    pages_.push_back(PreviewPage{cell, 1});
    return;
  }
  const int order = values.EffectivePageOrder();
  const int count = rows_ * columns_;
  for (int k = 0; k < count; ++k) {
    // Orders 1 and 3 fill down the columns, the others along the rows; 2 and 3 then mirror the
    // columns. In a 2 by 2 grid with order 3, k = 1 gives row 1 and column 0, mirrored to 1, so
    // page 2 is at the bottom right.
    const bool byColumns = order == 1 || order == 3;
    const int row = byColumns ? k % rows_ : k / columns_;
    int column = byColumns ? k / rows_ : k % columns_;
    if (order == 2 || order == 3) column = columns_ - 1 - column;
    const LONG left = pageArea_.left + (column + 1) * columnGap_ + column * cellWidth_;
    const LONG top = pageArea_.top + (row + 1) * rowGap_ + row * cellHeight_;
    pages_.push_back(PreviewPage{RECT{left, top, left + cellWidth_, top + cellHeight_}, k + 1});
  }
}
