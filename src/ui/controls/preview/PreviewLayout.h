#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/windows/WindowTypes.h"
#include "ui/controls/preview/PreviewValues.h"

// One page of the document on the previewed sheet, numbered in the page order.
struct PreviewPage {
  RECT rect{};
  int number = 0;
};

// Where the preview puts the sheet and the document's pages, in logical units that are
// printer dots: the item's smaller side shows a square of Extent() units, the sheet is
// centred in it (turned for 2 and 6 pages per sheet and booklets, which lay their pages
// sideways), and the pages lie on it in a grid filled in the page order. A layout that
// cannot be made (an item too small to hold a picture, a paper of no size) is empty: the
// picture then shows an empty sheet.
class PreviewLayout {
 public:
  // An item of this many pixels or fewer has no room for a sheet.
  static constexpr int32_t kSmallestItem = 15;

  PreviewLayout(const PreviewValues& values, SIZE item);

  bool IsEmpty() const { return pages_.empty(); }
  // The logical side of the square the item's smaller side shows.
  int32_t Extent() const { return extent_; }
  // Logical units per device pixel, at least 1.
  int32_t UnitsPerPixel() const { return unitsPerPixel_; }
  const RECT& Sheet() const { return sheet_; }
  const RECT& PageArea() const { return pageArea_; }
  const std::vector<PreviewPage>& Pages() const { return pages_; }
  int32_t Margin() const { return margin_; }
  int32_t Indent() const { return indent_; }
  int32_t LineSpacing() const { return lineSpacing_; }
  // The scale of a page on a sheet of one page, in percent.
  int32_t Scale() const { return scale_; }
  // Fitted onto a target size other than the paper: the page is outlined on the sheet.
  bool IsFittedOutline() const { return fitted_ && !exact_; }
  bool SheetIsLandscape() const { return sheetLandscape_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  void PlaceSheet(const PreviewValues& values);
  void ChooseGrid(const PreviewValues& values);
  [[nodiscard]] bool SizeCells(const PreviewValues& values);
  void PlacePages(const PreviewValues& values);

  int32_t extent_ = 0;
  int32_t unitsPerPixel_ = 1;
  RECT sheet_{};
  RECT pageArea_{};
  int32_t margin_ = 0;
  int32_t indent_ = 0;
  int32_t lineSpacing_ = 0;
  int32_t scale_ = 100;
  bool fitted_ = false;
  bool exact_ = false;
  bool sheetLandscape_ = false;
  int rows_ = 1;
  int columns_ = 1;
  int32_t cellWidth_ = 0;
  int32_t cellHeight_ = 0;
  int32_t rowGap_ = 0;
  int32_t columnGap_ = 0;
  std::vector<PreviewPage> pages_;
};
