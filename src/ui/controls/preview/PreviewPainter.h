#pragma once

#include "platform/gdi/GdiTypes.h"
#include "ui/controls/preview/PreviewColours.h"
#include "ui/controls/preview/PreviewLayout.h"
#include "ui/controls/preview/PreviewValues.h"

// Draws the sheet and the document's pages of the preview into a context whose logical
// units are printer dots (the layout's mapping): the white sheet, and on each page its
// paragraphs of grey text lines, the logo and the colour chart on the first page, the
// watermark and the page number; envelopes show a sender and an address instead.
class PreviewPainter {
 public:
  PreviewPainter(HDC dc, const PreviewValues& values, const PreviewLayout& layout);

  void DrawSheet() const;

 private:
  void DrawPage(const PreviewPage& page) const;
  void DrawEnvelopePage(const PreviewPage& page) const;
  void DrawTextLines(const RECT& page, bool coverPage) const;
  void DrawLogo(const RECT& page) const;
  void DrawChart(const RECT& page) const;
  void DrawWatermark(const RECT& page) const;
  void DrawPageNumber(const PreviewPage& page) const;
  // A line in the pen selected.
  void DrawLine(LONG left, LONG right, LONG y) const;
  void FillArea(const RECT& area, COLORREF colour) const;
  void Frame(const RECT& area, COLORREF colour, int style) const;
  // Limits drawing to the page on the sheet, one device pixel inside.
  void ClipToPage(const RECT& page) const;
  // The page whose picture carries the logo and chart (the first, the second of a
  // booklet, whose first page is its cover).
  bool IsFrontPage(const PreviewPage& page) const;
  bool HasWatermark(const PreviewPage& page) const;
  // The page's share of the page area's smaller side, applied to a length at full size.
  LONG ScaledToPage(const RECT& page, double length) const;
  // Lines and logo keep the margin from the page's edges when it is scaled down.
  LONG Inset() const;

  HDC dc_;
  const PreviewValues& values_;
  const PreviewLayout& layout_;
  PreviewColours colours_;
};
