/*
 * Lays out and paints a row of tabs with plain GDI calls, with no tab control behind it. Attach
 * comes first: it binds the strip to a dialog control and records the client size on which
 * shrinking and clipping rely. Adding or renaming a tab measures the caption and stores its
 * natural width, from which ShownWidth derives the displayed width on demand. TabRect turns those
 * widths into rectangles that serve both painting and mouse hits, so the two agree. DrawItem is
 * the paint entry and leads through DrawTabs and DrawTab to DrawCaption.
 */
#include "ui/utilities/GTabStrip.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/windows/Rectangles.h"
#include "platform/windows/User32.h"

namespace {

constexpr int kOtherTabInset = 2;
constexpr int kCurrentTabExtra = 4;
// CaptionRoom adds this margin and DrawCaption subtracts it, so a tab shrunk to CaptionRoom still
// shows its caption uncut.
constexpr int kCaptionMargin = 6;
constexpr int kCaptionTop = 3;
constexpr int kBevel = 2;
constexpr int kClipMargin = 2;
// TabWidth passes the length of this text as a literal 4, so the two must change together.
constexpr const char16_t* kBlanks = u"    ";
constexpr const char16_t* kSampleText = u"Ag";

// A display context of the control (or of the screen when there is none) with the
// dialog font selected, for measuring.
class MeasuringDc {
 public:
  explicit MeasuringDc(HWND control) : control_(control), dc_(GetDC(control)) {
    if (dc_ != nullptr) old_ = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  // Not copyable, because two destructors would release the same display context.
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  ~MeasuringDc() {
    if (dc_ == nullptr) return;
    // The previous font goes back in before the context is released; the stock font itself needs
    // no deletion.
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  [[nodiscard]] HDC Dc() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

SIZE Extent(HDC dc, const char16_t* text, uint32_t length) {
  SIZE size{0, 0};
  // Failure measures as zero, so without a context TabWidth falls back to kMinTabWidth and
  // RowHeight to 2.
  if (dc == nullptr || !GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size)) return {0, 0};
  return size;
}

// A line from point to point (the last point left out) in a system colour or black.
void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  static_cast<void>(Polyline(dc, points.begin(), static_cast<int>(points.size())));
  // The pen must be out of the context before it is deleted, as GDI does not delete a selected
  // pen.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Widths are kept in 16 bits: a caption wider than that gives the widest tab, never a
// negative one.
int16_t StoredWidth(int width) { return static_cast<int16_t>(std::min(width, int{INT16_MAX})); }

COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF Highlight() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Shadow inside the right edge, black on it.
void RightEdge(HDC dc, const RECT& r, LONG top) {
  Line(dc, Shadow(), {{r.right - 2, top}, {r.right - 2, r.bottom}});
  Line(dc, kBlack, {{r.right - 1, top}, {r.right - 1, r.bottom}});
}

}  // namespace

GTabStrip::GTabStrip() = default;

void GTabStrip::Attach(HWND dialog, int controlId) {
  dialog_ = dialog;
  controlId_ = static_cast<uint16_t>(controlId);
  count_ = 0;
  current_ = 0;
  client_ = {};
  // Read only here, so shrinking and clipping keep using the size the control had at this call.
  static_cast<void>(GetClientRect(Control(), &client_));
}

HWND GTabStrip::Control() const { return dialog_ != nullptr ? GetDlgItem(dialog_, controlId_) : nullptr; }

// With five tabs present the caption is ignored and the result is 4, the index of the existing
// last tab.
int GTabStrip::AddTab(const OLWString& caption) {
  if (count_ < kMaxTabs) {
    captions_[count_] = caption;
    widths_[count_] = StoredWidth(TabWidth(caption));
    ++count_;
  }
  return count_ - 1;
}

void GTabStrip::RemoveTab(int index) {
  if (!IsTab(index)) return;
  for (int i = index; i + 1 < count_; ++i) {
    captions_[i] = captions_[i + 1];
    widths_[i] = widths_[i + 1];
  }
  --count_;
  captions_[count_] = OLWString();
  widths_[count_] = 0;
  // Indexes above the removed one have shifted, so current_ follows its tab: with tab 2 current,
  // removing tab 1 makes it 1, while removing tab 3 leaves it at 2.
  if (index == current_) {
    current_ = 0;
  } else if (index < current_) {
    --current_;
  }
}

void GTabStrip::SetTabCaption(int index, const OLWString& caption) {
  if (!IsTab(index)) return;
  captions_[index] = caption;
  widths_[index] = StoredWidth(TabWidth(caption));
}

void GTabStrip::SelectTabAtCursor() {
  POINT cursor{};
  // TabRect works in client coordinates, so the screen position is converted first; if either call
  // fails the selection stays as it was. Unlike Next and Previous, this does not repaint.
  if (!GetCursorPos(&cursor) || !ScreenToClient(Control(), &cursor)) return;
  for (int i = 0; i < count_; ++i) {
    RECT tab{};
    TabRect(i, tab);
    if (PtInRect(&tab, cursor)) {
      current_ = static_cast<uint16_t>(i);
      return;
    }
  }
}

void GTabStrip::SetCurrent(int index) {
  if (IsTab(index)) current_ = static_cast<uint16_t>(index);
}

void GTabStrip::Next() {
  if (current_ + 1 >= count_) return;
  ++current_;
  Invalidate();
}

void GTabStrip::Previous() {
  if (current_ == 0) return;
  --current_;
  Invalidate();
}

void GTabStrip::Invalidate() const { InvalidateRect(Control(), nullptr, TRUE); }

int GTabStrip::TabWidth(const OLWString& caption) const {
  const MeasuringDc measuring(Control());
  const int width = Extent(measuring.Dc(), caption.Data(), caption.Length()).cx +
                    Extent(measuring.Dc(), kBlanks, 4).cx;
  return width < kMinTabWidth ? kMinTabWidth : width;
}

int GTabStrip::RowHeight() const {
  const MeasuringDc measuring(Control());
  // A text height of 13 gives 13 * 3 / 2 + 2 = 21; the division drops the half pixel.
  return Extent(measuring.Dc(), kSampleText, 2).cy * 3 / 2 + 2;
}

int GTabStrip::CaptionRoom(int index) const {
  const MeasuringDc measuring(Control());
  const OLWString& caption = captions_[index];
  return Extent(measuring.Dc(), caption.Data(), caption.Length()).cx + kCaptionMargin;
}

// Two tabs stored as 120 and 100 wide, whose captions need 100 and 90, total 226 with the 6 extra
// pixels. In a control 200 wide the excess is 26 and the spare room 20 + 10 = 30. The tabs give up
// 18 and 9, and the row becomes 102 + 91 + 6 = 199.
int GTabStrip::ShownWidth(int index) const {
  int total = kOtherTabInset + kCurrentTabExtra;
  int spare = 0;
  for (int i = 0; i < count_; ++i) {
    total += widths_[i];
    spare += std::max(0, widths_[i] - CaptionRoom(i));
  }
  const int excess = total - (client_.right - client_.left);
  // The test for zero spare room also guards the division below.
  if (excess <= 0 || spare == 0) return widths_[index];
  // Each tab gives up its share of the excess, in proportion to the room it can spare.
  const int own = std::max(0, widths_[index] - CaptionRoom(index));
  // Rounding up keeps truncated shares from adding up to less than the excess. The cap at the
  // tab's own spare room protects its caption, so a row whose excess is larger than all spare room
  // stays wider than the control.
  const int given = std::min(own, (excess * own + spare - 1) / spare);
  return widths_[index] - given;
}

void GTabStrip::TabRect(int index, RECT& rect) const {
  rect = {};
  if (!IsTab(index)) return;
  const bool current = index == current_;
  // With widths 50 and 60 and tab 0 current, tab 0 spans 0 to 54 and tab 1 spans 52 to 112. With
  // tab 1 current they span 2 to 52 and 50 to 114, so the current tab overlaps its neighbour by 2
  // pixels either way.
  LONG left = current ? 0 : kOtherTabInset;
  for (int i = 0; i < index; ++i) left += ShownWidth(i);
  rect = {left, current ? 0 : kOtherTabInset, left + ShownWidth(index) + (current ? kCurrentTabExtra : 0), RowHeight()};
}

void GTabStrip::DrawTab(HDC dc, int index, bool focus) const {
  if (!IsTab(index)) return;
  RECT r{};
  TabRect(index, r);
  const bool current = index == current_;
  // Restoring this state at the end undoes the clipping and the text settings made by DrawCaption,
  // so one tab's drawing does not affect the next.
  const int saved = SaveDC(dc);
  if (!current) IntersectClipRect(dc, client_.left, client_.top, client_.right - kClipMargin, client_.bottom);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RightEdge(dc, r, r.top + kBevel);
  Line(dc, Highlight(), {{r.left, r.bottom}, {r.left, r.top + kBevel}, {r.left + kBevel, r.top}, {r.right - kBevel, r.top}});
  // The current tab has no line along its bottom, which leaves it open to the page below.
  if (!current) Line(dc, Highlight(), {{r.left, r.bottom - 1}, {r.right, r.bottom - 1}});
  DrawCaption(dc, r, captions_[index]);
  if (current && focus) {
    const RECT focusRect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2};
    // DrawFocusRect inverts pixels, so a second call would erase the frame; the fill above gives
    // it a fresh background each time.
    DrawFocusRect(dc, &focusRect);
  }
  RestoreDC(dc, saved);
}

// The caption loses whole characters from its end until it fits the tab less its
// margin; it is never wrapped.
void GTabStrip::DrawCaption(HDC dc, const RECT& tab, const OLWString& caption) const {
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int room = (tab.right - tab.left) - kCaptionMargin;
  uint32_t length = caption.Length();
  SIZE extent = Extent(dc, caption.Data(), length);
  while (length > 0 && extent.cx > room) extent = Extent(dc, caption.Data(), --length);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const int x = tab.left + ((tab.right - tab.left) - extent.cx) / 2;
  TextOutW(dc, x, tab.top + kCaptionTop, caption.Data(), static_cast<int>(length));
  SelectObject(dc, oldFont);
}

void GTabStrip::DrawTabs(HDC dc, const RECT& rect, bool focus) const {
  const RECT page{rect.left, RowHeight(), rect.right, rect.bottom};
  FillRect(dc, &page, GetSysColorBrush(COLOR_BTNFACE));
  Line(dc, Highlight(), {{page.left, page.top}, {page.left, page.bottom - 1}, {page.right, page.bottom - 1}});
  RightEdge(dc, page, page.top);
  // The current tab overlaps its neighbours and so has to be painted after them. Without tabs, the
  // final DrawTab call returns at its index check.
  for (int i = 0; i < count_; ++i) {
    if (i != current_) DrawTab(dc, i, false);
  }
  DrawTab(dc, current_, focus);
}

void GTabStrip::DrawItem(const DRAWITEMSTRUCT& item, bool tabs) const {
  // One logical unit must equal one pixel for the fixed offsets used in drawing.
  SetMapMode(item.hDC, MM_TEXT);
  if (tabs) {
    DrawTabs(item.hDC, item.rcItem, (item.itemState & ODS_FOCUS) != 0);
    return;
  }
  const RECT& r = item.rcItem;
  Line(item.hDC, Shadow(), {{r.right - 2, r.top}, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2}});
  // Polyline leaves out its end point, so the line runs to r.left - 1 to include the pixel at
  // r.left.
  Line(item.hDC, kBlack, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
  Line(item.hDC, Highlight(), {{r.left, r.top}, {r.left, r.bottom - 2}});
}
