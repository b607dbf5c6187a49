#include "ui/controls/preview/PreviewMarks.h"

#include <algorithm>

#include "platform/gdi/Gdi32.h"
#include "ui/utilities/ControlBitmaps.h"

namespace {

constexpr COLORREF kMarkBlack = RGB(0, 0, 0);
constexpr COLORREF kMarkGrey = RGB(128, 128, 128);
constexpr COLORREF kMarkWhite = RGB(255, 255, 255);
constexpr int kMarkStep = 5;    // device pixels from one binding mark to the next
constexpr int kMarkReach = 3;   // how far a mark reaches onto and off the sheet
constexpr int kStapleLength = 19;  // 25ths of an inch
constexpr int kBinderLength = 40;
constexpr int kCornerInset = 5;

// A pen of one colour selected for a few lines, then deleted.
class MarkPen {
 public:
  MarkPen(HDC dc, int style, int width, COLORREF colour) : dc_(dc), pen_(CreatePen(style, width, colour)) {
    old_ = SelectObject(dc_, pen_);
  }
  MarkPen(const MarkPen&) = delete;
  MarkPen& operator=(const MarkPen&) = delete;
  ~MarkPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

void MarkLine(HDC dc, POINT from, POINT to) {
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
}

// Device pixels for the length of one drawing step: a saved state with plain pixel
// mapping, put back at the end.
class PixelMapping {
 public:
  explicit PixelMapping(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {
    SetMapMode(dc_, MM_TEXT);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 0, 0, nullptr);
  }
  PixelMapping(const PixelMapping&) = delete;
  PixelMapping& operator=(const PixelMapping&) = delete;
  ~PixelMapping() { RestoreDC(dc_, saved_); }

 private:
  HDC dc_;
  int saved_;
};

}  // namespace

PreviewMarks::PreviewMarks(HDC dc, const PreviewValues& values, const PreviewLayout& layout, SIZE item)
    : dc_(dc), values_(values), layout_(layout), item_(item) {}

RECT PreviewMarks::SheetInPixels() const {
  const RECT& sheet = layout_.Sheet();
  POINT corners[2] = {{sheet.left, sheet.top}, {sheet.right, sheet.bottom}};
  LPtoDP(dc_, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void PreviewMarks::DrawDuplex() const {
  if (values_.duplex == 0) return;
  if (values_.IsBooklet()) {
    DrawFold();
  } else if (!values_.staple && !values_.binder) {
    DrawBindingMarks();
  }
  DrawIcon();
}

// Each mark crosses the bound edge: a grey, a white and a grey line, like a ring of a
// binding seen from the side, and a black tick where it goes into the sheet.
void PreviewMarks::DrawBindingMarks() const {
  const RECT sheet = SheetInPixels();
  const PixelMapping pixels(dc_);
  const bool top = values_.duplex == 2;
  const bool right = !top && values_.BindsOnRight();
  const LONG edge = top ? sheet.top : (right ? sheet.right - 1 : sheet.left);
  const LONG inward = right ? -1 : 1;
  const LONG first = (top ? sheet.left : sheet.top) + kMarkReach;
  const LONG last = (top ? sheet.right : sheet.bottom) - kMarkReach - 2;
  // A point `across` pixels into the sheet from the edge, `along` pixels along it.
  const auto at = [&](LONG along, LONG across) {
    return top ? POINT{along, edge + across} : POINT{edge + inward * across, along};
  };
  constexpr COLORREF kStrokes[] = {kMarkGrey, kMarkWhite, kMarkGrey};
  for (int k = 0; k < 3; ++k) {
    const MarkPen pen(dc_, PS_SOLID, 1, kStrokes[k]);
    for (LONG along = first; along <= last; along += kMarkStep) {
      MarkLine(dc_, at(along + k, -kMarkReach + 1), at(along + k, kMarkReach));
    }
  }
  const MarkPen tick(dc_, PS_SOLID, 1, kMarkBlack);
  for (LONG along = first; along <= last; along += kMarkStep) {
    MarkLine(dc_, at(along, kMarkReach), at(along + 3, kMarkReach));
  }
}

void PreviewMarks::DrawFold() const {
  const RECT& sheet = layout_.Sheet();
  const MarkPen pen(dc_, PS_DOT, 0, kMarkGrey);
  if (layout_.SheetIsLandscape()) {
    const LONG middle = (sheet.left + sheet.right) / 2;
    MarkLine(dc_, POINT{middle, sheet.top}, POINT{middle, sheet.bottom});
  } else {
    const LONG middle = (sheet.top + sheet.bottom) / 2;
    MarkLine(dc_, POINT{sheet.left, middle}, POINT{sheet.right, middle});
  }
}

UINT PreviewMarks::IconBitmap() const {
  const bool topEdge = values_.IsBooklet() ? values_.IsLandscape() : values_.duplex == 2;
  if (values_.BindsOnRight()) return topEdge ? kTopEdgeLeftIcon : kLongEdgeLeftIcon;
  return topEdge ? kTopEdgeRightIcon : kLongEdgeRightIcon;
}

// Beside the sheet's bottom corner on the side away from the binding, kept inside the item.
POINT PreviewMarks::IconCorner() const {
  const RECT sheet = SheetInPixels();
  const LONG left = values_.BindsOnRight() ? std::max<LONG>(sheet.left - kIconSize - 1, 0)
                                           : std::min<LONG>(sheet.right + 1, item_.cx - kIconSize);
  return POINT{left, std::max<LONG>(sheet.bottom - kIconSize, 0)};
}

void PreviewMarks::DrawIcon() const {
  const POINT corner = IconCorner();
  const PixelMapping pixels(dc_);
  DrawBitmapAt(dc_, corner, IconBitmap(), values_.BindsOnRight() ? kLeftIconMask : 0);
}

void PreviewMarks::DrawStaple() const { DrawCornerBar(kStapleLength); }

void PreviewMarks::DrawBinder() const { DrawCornerBar(kBinderLength); }

void PreviewMarks::DrawCornerBar(int length) const {
  const RECT& sheet = layout_.Sheet();
  const LONG pixel = layout_.UnitsPerPixel();
  const LONG size = static_cast<LONG>(values_.resolution) * length / 25;
  const LONG inset = static_cast<LONG>(values_.resolution) * kCornerInset / 25 + pixel;
  const int16_t pages = values_.LaidOutPages();
  int16_t edge = values_.orientation;
  if (pages == 2 || pages == 6) edge = values_.IsLandscape() ? int16_t{0} : int16_t{90};
  POINT from{sheet.left + inset, sheet.top + inset};  // horizontal at the top left
  POINT to{from.x + size, from.y};
  if (values_.orientation == 180) {
    from = POINT{sheet.right - inset - size, sheet.bottom - inset};
    to = POINT{sheet.right - inset, from.y};
  } else if (edge == 90) {
    from = POINT{sheet.right - inset, sheet.top + inset};
    to = POINT{from.x, from.y + size};
  } else if (edge == 270) {
    from = POINT{sheet.left + inset, sheet.bottom - inset - size};
    to = POINT{from.x, sheet.bottom - inset};
  }
  const MarkPen pen(dc_, PS_SOLID, 2 * pixel, kMarkBlack);
  MarkLine(dc_, from, to);
}
