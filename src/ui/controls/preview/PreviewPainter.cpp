/*
 * Paints the sheet and a sample document on it, using rectangles from a finished layout. The
 * context must already map its logical units to the layout's, because coordinates are passed on
 * unchanged. DrawSheet paints the paper and then each page in turn; a page is clipped, cleared and
 * built up from back to front, so the order of the calls decides what covers what. Sizes of text
 * shrink with the page, and fills and lines take their colours from the shared colour rule. An
 * empty layout has no pages, so only the sheet is drawn.
 */
#include "ui/controls/preview/PreviewPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gdi/Gdi32.h"

namespace {

constexpr double kPreviewPi = 3.14159265358979323846;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLineGrey = RGB(128, 128, 128);
constexpr COLORREF kNumberBlue = RGB(0, 0, 255);
constexpr COLORREF kLogoBlue = RGB(0, 0, 255);
constexpr COLORREF kLogoGrey = RGB(64, 64, 64);
constexpr int kPageNumberHeight = 400;  // points at full size

// A chart bar: its left and right edge and its top in tenths of the box, and its colour
// in colour and in grey printing.
struct PreviewChartBar {
  int left;
  int right;
  int top;
  COLORREF colour;
  COLORREF grey;
};
// Tops are counted down from the box's upper edge, so a smaller number means a taller bar: 7
// leaves a bar three tenths high, 2 one of eight tenths.
constexpr PreviewChartBar kChartBars[] = {{1, 3, 7, RGB(255, 0, 0), RGB(117, 117, 117)},
                                          {3, 5, 4, RGB(255, 255, 0), RGB(243, 243, 243)},
                                          {5, 7, 5, RGB(0, 255, 0), RGB(204, 204, 204)},
                                          {7, 9, 2, RGB(0, 0, 255), RGB(64, 64, 64)}};

// The logo: a cross of twelve corners on a grid of fifths of its box.
constexpr POINT kLogoCorners[] = {{1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 2}, {4, 2},
                                  {4, 3}, {3, 3}, {3, 4}, {2, 4}, {2, 3}, {1, 3}};

// An object selected into the context for one drawing step, then put back and deleted.
class PreviewSelection {
 public:
  // Takes ownership of the object. A null object, from a failed creation, selects nothing, and the
  // drawing goes on with whatever the context already holds.
  PreviewSelection(HDC dc, HGDIOBJ object) : dc_(dc), object_(object) {
    old_ = object_ != nullptr ? SelectObject(dc_, object_) : nullptr;
  }
  PreviewSelection(const PreviewSelection&) = delete;
  PreviewSelection& operator=(const PreviewSelection&) = delete;
  ~PreviewSelection() {
    // The old object must go back first, since GDI does not properly delete one that is still
    // selected. Several selections in a scope unwind in reverse order.
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (object_ != nullptr) DeleteObject(object_);
  }

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_ = nullptr;
};

LONG PaintedWidth(const RECT& rect) { return rect.right - rect.left; }
LONG PaintedHeight(const RECT& rect) { return rect.bottom - rect.top; }
LONG SmallerSide(const RECT& rect) { return std::min(PaintedWidth(rect), PaintedHeight(rect)); }

HFONT MakeFont(LONG height, LONG weight, bool italic, BYTE charSet, int tenths, const std::u16string& face) {
  LOGFONTW font{};
  // A negative height asks for the character height rather than the cell height. Zero would make
  // GDI choose a default size, hence the minimum of 1.
  font.lfHeight = -std::max<LONG>(height, 1);
  // GDI counts the angle in tenths of a degree, anticlockwise from the horizontal; both fields
  // carry the same angle so the letters turn with the line.
  font.lfEscapement = tenths;
  font.lfOrientation = tenths;
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  font.lfCharSet = charSet;
  font.lfOutPrecision = OUT_TT_PRECIS;
  // One place is kept for the terminating zero, which the zeroed structure already supplies; a
  // longer face name is cut.
  const size_t length = std::min(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), length, font.lfFaceName);
  return CreateFontIndirectW(&font);
}

// The point where text starts so that it is centred on `centre` when drawn at the angle:
// half the extent's diagonal back from the centre, along the angle of the diagonal turned
// by the text's own angle.
POINT CentredStart(POINT centre, SIZE extent, double radians) {
  // For an extent of 40 by 30 the radius is 25. At angle 0 the start is 20 left of and 15 above
  // the centre, the plain top left corner; at 90 degrees it is 15 left and 20 below. The sine is
  // subtracted because y grows downwards.
  const double radius = std::hypot(extent.cx, extent.cy) / 2;
  double direction = radians + (kPreviewPi - std::atan2(extent.cy, extent.cx));
  direction = std::fmod(direction, 2 * kPreviewPi);
  if (direction < 0) direction += 2 * kPreviewPi;
  return POINT{centre.x + static_cast<LONG>(std::lround(radius * std::cos(direction))),
               centre.y - static_cast<LONG>(std::lround(radius * std::sin(direction)))};
}

POINT PaintedCentre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

}  // namespace

PreviewPainter::PreviewPainter(HDC dc, const PreviewValues& values, const PreviewLayout& layout)
    : dc_(dc), values_(values), layout_(layout), colours_(values.negative, values.economy, values.grey) {}

void PreviewPainter::DrawSheet() const {
  {
    // A pen of width 0 is one device pixel wide whatever the mapping, so outlines stay thin
    // although the units are printer dots.
    PreviewSelection pen(dc_, CreatePen(PS_SOLID, 0, colours_.Apply(kBlack)));
    PreviewSelection brush(dc_, CreateSolidBrush(colours_.Apply(kWhite)));
    const RECT& sheet = layout_.Sheet();
    Rectangle(dc_, sheet.left, sheet.top, sheet.right, sheet.bottom);
  }
  for (const PreviewPage& page : layout_.Pages()) {
    if (values_.envelope) {
      DrawEnvelopePage(page);
    } else {
      DrawPage(page);
    }
  }
}

void PreviewPainter::ClipToPage(const RECT& page) const {
  const RECT& sheet = layout_.Sheet();
  // A single page without fitting is clipped to the whole page area and not to its own cell, so
  // the cell of a reduced page does not cut its content.
  const bool wholeArea = layout_.Pages().size() == 1 && !values_.fitToSize;
  const RECT& within = wholeArea ? layout_.PageArea() : page;
  const LONG pixel = layout_.UnitsPerPixel();
  // One pixel is taken off each side so that page content does not paint over the sheet's outline.
  // The call can only narrow the current clip, so callers save the context before it and restore
  // it afterwards.
  IntersectClipRect(dc_, std::max(within.left, sheet.left) + pixel, std::max(within.top, sheet.top) + pixel,
                    std::min(within.right, sheet.right) - pixel, std::min(within.bottom, sheet.bottom) - pixel);
}

// In a booklet the page numbered 2 plays the front page and gets the logo and chart; the one
// numbered 1 gets only a short text.
bool PreviewPainter::IsFrontPage(const PreviewPage& page) const { return page.number == (values_.IsBooklet() ? 2 : 1); }

bool PreviewPainter::HasWatermark(const PreviewPage& page) const {
  return values_.watermark.present && (IsFrontPage(page) || !values_.firstPageOnly);
}

// A reduced page uses the sheet's margin, which does not shrink with it; otherwise the inset
// follows the cell's own size.
LONG PreviewPainter::Inset() const { return layout_.Scale() < 100 ? layout_.Margin() : layout_.Indent(); }

LONG PreviewPainter::ScaledToPage(const RECT& page, double length) const {
  // Lengths scale by the ratio of the smaller sides. A cell 2072 wide on an area 5100 wide turns
  // 600 dots into 243.
  const LONG area = SmallerSide(layout_.PageArea());
  return area > 0 ? static_cast<LONG>(length * SmallerSide(page) / area) : 0;
}

void PreviewPainter::DrawPage(const PreviewPage& page) const {
  const RECT& cell = page.rect;
  // Both frames are drawn before the clip is set, as they lie on or beyond its edges. The sheet is
  // outlined again because the dotted page frame may run across its border.
  if (layout_.IsFittedOutline()) {
    Frame(cell, kLineGrey, PS_DOT);
    Frame(layout_.Sheet(), kBlack, PS_SOLID);
  }
  const int saved = SaveDC(dc_);
  ClipToPage(cell);
  FillArea(cell, kWhite);
  // The text lines go first because the logo and the chart clear their own boxes over them, while
  // the watermark and the number are drawn transparently on top.
  DrawTextLines(cell, values_.IsBooklet() && page.number == 1);
  if (IsFrontPage(page)) {
    DrawLogo(cell);
    DrawChart(cell);
  }
  if (HasWatermark(page)) DrawWatermark(cell);
  DrawPageNumber(page);
  if (values_.borders && values_.pagesPerSheet > 1 && !values_.IsBooklet()) Frame(cell, kBlack, PS_SOLID);
  RestoreDC(dc_, saved);
}

void PreviewPainter::DrawEnvelopePage(const PreviewPage& page) const {
  const RECT& cell = page.rect;
  const int saved = SaveDC(dc_);
  ClipToPage(cell);
  FillArea(cell, kWhite);
  const LONG width = PaintedWidth(cell);
  const LONG spacing = layout_.LineSpacing();
  const LONG senderLeft = cell.left + layout_.Indent();
  {
    PreviewSelection pen(dc_, CreatePen(PS_SOLID, 0, colours_.Apply(kLineGrey)));
    for (int line = 0; line < 3; ++line) {
      DrawLine(senderLeft, senderLeft + width / 5, cell.top + layout_.Indent() + line * spacing);
    }
    // The lower block starts two fifths across and two fifths down and is two fifths wide, which
    // leaves a fifth of the width free on its right.
    const LONG addressLeft = cell.left + width * 2 / 5;
    for (int line = 0; line < 4; ++line) {
      DrawLine(addressLeft, addressLeft + width * 2 / 5, cell.top + PaintedHeight(cell) * 2 / 5 + line * spacing);
    }
  }
  if (HasWatermark(page)) DrawWatermark(cell);
  DrawPageNumber(page);
  if (values_.borders && values_.pagesPerSheet > 1) Frame(cell, kBlack, PS_SOLID);
  RestoreDC(dc_, saved);
}

// Paragraphs of a first line indented once more, full lines for at least three line
// spacings (a quarter of the text's height on tall pages) and a last line ending halfway.
void PreviewPainter::DrawTextLines(const RECT& page, bool coverPage) const {
  const LONG inset = Inset();
  const LONG indent = layout_.Indent();
  // The spacing must be at least 1, or y would never advance and the loops below would not end.
  const LONG spacing = std::max<LONG>(layout_.LineSpacing(), 1);
  const LONG left = page.left + inset;
  const LONG right = page.right - inset;
  const LONG top = page.top + inset;
  // The text stops at whichever comes first, the page's own lower edge or the sheet's margin, so
  // an enlarged page draws no lines far below the paper.
  const LONG bottom = std::min(page.bottom - indent, layout_.PageArea().bottom - layout_.Margin());
  const LONG body = std::max(3 * spacing, (bottom - top) / 4);
  const int paragraphs = coverPage ? 2 : INT32_MAX;
  PreviewSelection pen(dc_, CreatePen(PS_SOLID, 0, colours_.Apply(kLineGrey)));
  LONG y = top;
  for (int paragraph = 0; paragraph < paragraphs && y <= bottom; ++paragraph) {
    DrawLine(left + indent, right, y);
    y += spacing;
    // With spacing 111 and body 600, a paragraph that starts at 0 has full lines from 111 to 666
    // and its half line at 777; the next one starts at 999.
    for (const LONG end = y + body; y < end && y <= bottom; y += spacing) DrawLine(left, right, y);
    if (y <= bottom) DrawLine(left, left + (right - left) / 2, y);
    y += 2 * spacing;
  }
}

void PreviewPainter::DrawLogo(const RECT& page) const {
  const LONG inset = Inset();
  const LONG side = (SmallerSide(page) - 2 * inset) / 4;
  // On a tiny page the insets can use up the whole width, and then there is no logo.
  if (side <= 0) return;
  const RECT box{page.left + inset, page.top + inset, page.left + inset + side, page.top + inset + side};
  // Clears the text lines behind the cross; the box is wider than the cross by a fifth on every
  // side.
  FillArea(box, kWhite);
  POINT corners[std::size(kLogoCorners)];
  for (size_t k = 0; k < std::size(kLogoCorners); ++k) {
    corners[k] = POINT{box.left + kLogoCorners[k].x * side / 5, box.top + kLogoCorners[k].y * side / 5};
  }
  const COLORREF colour = colours_.Pick(kLogoBlue, kLogoGrey);
  PreviewSelection pen(dc_, CreatePen(PS_SOLID, 0, colour));
  PreviewSelection brush(dc_, CreateSolidBrush(colour));
  Polygon(dc_, corners, static_cast<int>(std::size(corners)));
}

void PreviewPainter::DrawChart(const RECT& page) const {
  const LONG inset = Inset();
  const LONG side = SmallerSide(page) / 2;
  const RECT box{page.left + inset, page.bottom - inset - side, page.left + inset + side, page.bottom - inset};
  // An enlarged page can push its lower left corner off the paper. The chart is left out once its
  // top would lie below the margin; a chart only partly outside is cut by the clip.
  if (side <= 0 || box.top > layout_.PageArea().bottom - layout_.Margin()) return;
  {
    PreviewSelection pen(dc_, CreatePen(PS_SOLID, 0, colours_.Apply(kBlack)));
    PreviewSelection brush(dc_, CreateSolidBrush(colours_.Apply(kWhite)));
    Rectangle(dc_, box.left, box.top, box.right, box.bottom);
  }
  const LONG tenth = side / 10;
  for (const PreviewChartBar& bar : kChartBars) {
    // With a side of 1000 a tenth is 100, so the first bar runs from 100 to 300 across and from
    // 700 down to the bottom of the box.
    const RECT area{box.left + bar.left * tenth, box.top + bar.top * tenth, box.left + bar.right * tenth, box.bottom};
    HBRUSH brush = CreateSolidBrush(colours_.Pick(bar.colour, bar.grey));
    FillRect(dc_, &area, brush);
    DeleteObject(brush);
  }
}

void PreviewPainter::DrawWatermark(const RECT& page) const {
  const PreviewWatermark& watermark = values_.watermark;
  // Points are 72nds of an inch, so 72 points at 600 dots per inch are 600 dots before scaling to
  // the page.
  const double fullSize = static_cast<double>(watermark.points) * values_.resolution / 72;
  const LONG height = ScaledToPage(page, fullSize);
  if (height <= 0) return;
  int degrees = watermark.angle;
  if (watermark.angleMode == PreviewWatermark::kDiagonalMode && PaintedWidth(page) > 0) {
    // Follows the page's diagonal from the lower left to the upper right, cut to whole degrees:
    // 5100 by 6600 gives 52.
    degrees = static_cast<int>(std::atan(static_cast<double>(PaintedHeight(page)) / PaintedWidth(page)) * 180 / kPreviewPi);
  }
  const bool bold = watermark.style == 1 || watermark.style == 3;
  const bool italic = watermark.style == 2 || watermark.style == 3;
  const std::u16string face(watermark.face.Data(), watermark.face.Length());
  const std::u16string text(watermark.text.Data(), watermark.text.Length());
  PreviewSelection font(dc_, MakeFont(height, bold ? FW_BOLD : FW_NORMAL, italic,
                                      static_cast<BYTE>(watermark.charSet), degrees * 10, face));
  // The font has to be selected before measuring. GDI measures as if the text were horizontal, so
  // CentredStart has to account for the angle itself.
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent)) return;
  const POINT start = CentredStart(PaintedCentre(page), extent, degrees * kPreviewPi / 180);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, colours_.Watermark(watermark.shadeStringId, watermark.colorStringId));
  TextOutW(dc_, start.x, start.y, text.c_str(), static_cast<int>(text.size()));
}

void PreviewPainter::DrawPageNumber(const PreviewPage& page) const {
  // Numbers show the order of several pages on a sheet, so a single page and a booklet go without.
  if (values_.pagesPerSheet <= 1 || values_.IsBooklet()) return;
  const LONG height = ScaledToPage(page.rect, static_cast<double>(values_.resolution) * kPageNumberHeight / 72);
  if (height <= 0) return;
  const std::u16string number = [&] {
    const std::string digits = std::to_string(page.number);
    return std::u16string(digits.begin(), digits.end());
  }();
  PreviewSelection font(dc_, MakeFont(height, FW_BOLD, false, 0, 0, u"Arial"));
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc_, number.c_str(), static_cast<int>(number.size()), &extent)) return;
  const POINT centre = PaintedCentre(page.rect);
  const POINT start{centre.x - extent.cx / 2, centre.y - extent.cy / 2};
  const LONG pixel = layout_.UnitsPerPixel();
  SetBkMode(dc_, TRANSPARENT);
  // Two white copies, one pixel up and left and one down and right, give the blue digits an edge
  // that stands out from the content below. These colours skip the colour rule, so a negative or
  // economy preview keeps them unchanged.
  SetTextColor(dc_, kWhite);
  TextOutW(dc_, start.x - pixel, start.y - pixel, number.c_str(), static_cast<int>(number.size()));
  TextOutW(dc_, start.x + pixel, start.y + pixel, number.c_str(), static_cast<int>(number.size()));
  SetTextColor(dc_, kNumberBlue);
  TextOutW(dc_, start.x, start.y, number.c_str(), static_cast<int>(number.size()));
}

void PreviewPainter::DrawLine(LONG left, LONG right, LONG y) const {
  // Insets wider than the page turn the ends round; such a line is dropped rather than drawn
  // backwards.
  if (right <= left) return;
  MoveToEx(dc_, left, y, nullptr);
  LineTo(dc_, right, y);
}

void PreviewPainter::FillArea(const RECT& area, COLORREF colour) const {
  HBRUSH brush = CreateSolidBrush(colours_.Apply(colour));
  FillRect(dc_, &area, brush);
  DeleteObject(brush);
}

void PreviewPainter::Frame(const RECT& area, COLORREF colour, int style) const {
  PreviewSelection pen(dc_, CreatePen(style, 0, colours_.Apply(colour)));
  // The null brush leaves the inside untouched, so a frame can go over finished content. It is a
  // stock object, so it is only deselected and not deleted.
  const HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
  Rectangle(dc_, area.left, area.top, area.right, area.bottom);
  SelectObject(dc_, oldBrush);
}
