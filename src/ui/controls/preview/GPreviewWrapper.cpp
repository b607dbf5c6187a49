/*
 * Draws the preview sheet, its finishing marks and a size label into an owner-drawn button, and
 * turns clicks into changes of orientation or units. Each full draw reads the values again, lays
 * the sheet out in printer dots, paints on a memory canvas and copies the result to the button.
 * Drawing also records where the sheet and label lie in pixels; the cursor, the click test and the
 * focus frame depend on those areas. DrawPicture therefore resets both before it can return early.
 */
#include "ui/controls/preview/GPreviewWrapper.h"

#include <algorithm>

#include "platform/gdi/Gdi32.h"
#include "platform/windows/Rectangles.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/preview/PreviewLayout.h"
#include "ui/controls/preview/PreviewMarks.h"
#include "ui/controls/preview/PreviewPainter.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// The pair of zeros ends the map.
constexpr GControlHelpEntry kPreviewHelpMap[] = {{GPreviewWrapper::kControlId, GPreviewWrapper::kHelpId}, {0, 0}};
constexpr int kPreviewNoPermission = 1;
// The focus frame reaches round the sheet and down over the label.
constexpr LONG kFocusSide = 8;
constexpr LONG kFocusBelow = 20;
// The padding is the total for both sides: a text 60 wide gets a box 68 wide, 4 more at each side.
constexpr LONG kLabelPaddingX = 8;
constexpr LONG kLabelPaddingY = 4;
constexpr LONG kLabelGap = 2;

// Right and bottom edges are outside, so an empty rectangle contains no point and a reset area is
// never hit.
bool InPreviewArea(const RECT& rect, POINT at) {
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

// A memory picture of the item's size, drawn on and then copied to the item in one go.
class PreviewCanvas {
 public:
  // The bitmap is made from `like`, since the new memory context is still monochrome.
  PreviewCanvas(HDC like, SIZE size)
      : dc_(CreateCompatibleDC(like)), bitmap_(CreateCompatibleBitmap(like, size.cx, size.cy)) {
    old_ = dc_ != nullptr && bitmap_ != nullptr ? SelectObject(dc_, bitmap_) : nullptr;
  }
  // Two owners would free the same handles twice.
  PreviewCanvas(const PreviewCanvas&) = delete;
  PreviewCanvas& operator=(const PreviewCanvas&) = delete;
  ~PreviewCanvas() {
    // Frees the bitmap from the context, as a selected bitmap cannot be deleted.
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  [[nodiscard]] bool Ready() const { return old_ != nullptr; }
  [[nodiscard]] HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

// Logical units of printer dots: the layout's square shown on the item's smaller side,
// centred across a wide item.
void MapPrinterDots(HDC dc, const PreviewLayout& layout, SIZE item) {
  // An item of 200 by 150 gives a side of 150 and an x origin of 25. With an extent of 10200, dot
  // 5100 falls at 75 + 25 = pixel 100.
  const LONG side = std::min(item.cx, item.cy);
  // The mode comes first because fixed modes ignore extents, and in this mode the window extent
  // must be set before the viewport extent.
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, layout.Extent(), layout.Extent(), nullptr);
  SetViewportExtEx(dc, side, side, nullptr);
  SetViewportOrgEx(dc, (item.cx - side) / 2, 0, nullptr);
}

RECT ToPixels(HDC dc, const RECT& logical) {
  POINT corners[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  // Uses the mapping the context has at this moment, so call it before the context is restored.
  LPtoDP(dc, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

GPreviewWrapper::GPreviewWrapper(std::unique_ptr<GPreviewFeature> feature)
    : GControlWrapper(std::move(feature), kPreviewHelpMap) {
  // A typed view of the feature that the base class owns.
  preview_ = static_cast<GPreviewFeature*>(Feature());
}

bool GPreviewWrapper::MayChangeSettings() const { return (Preview().GetAccessFlags() & kPreviewNoPermission) == 0; }

void GPreviewWrapper::Refresh(int force) {
  // An unforced refresh with no change skips both the reading and the repaint.
  if (force == 0 && Preview().HasChanged() == 0) return;
  ShowValue(force);
  InvalidateRect(Control(0), nullptr, FALSE);
}

void GPreviewWrapper::ShowValue(int) { Preview().Read(values_); }

void GPreviewWrapper::UpdateState() { SetAvailability(Preview().GetState()); }

void GPreviewWrapper::OnAttach() {
  hand_ = LoadCursorW(GetModuleInstance(), MAKEINTRESOURCEW(kHandCursor));
  // Comes before ShowValue, whose paper sizes are looked up at this resolution.
  Preview().RefreshResolution();
  // Until the first draw there is no known sheet or label, so the hand cursor stays off.
  sheetArea_ = RECT{};
  labelArea_ = RECT{};
  ShowValue(1);
}

int GPreviewWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && item->CtlID == static_cast<UINT>(kControlId)) Draw(*item);
      return 0;
    }
    case WM_SETCURSOR: {
      const bool hand = MayChangeSettings() && OverPicture(CursorInControl());
      // Set on each message, with the arrow as the other case, so no earlier cursor shape has to
      // be remembered.
      SetCursor(hand ? hand_ : LoadCursorW(nullptr, IDC_ARROW));
      // The dialog's result for this message; TRUE keeps default handling from setting another
      // cursor.
      SetWindowLongPtrW(DialogWindow(), DWL_MSGRESULT, TRUE);
      return 1;
    }
    case WM_CONTEXTMENU:
      (void)Preview().Context()->StateView().SetValue(GPreviewFeature::kRightClickState, 0);
      return 1;
    case WM_COMMAND: {
      if (LOWORD(wParam) != kControlId || HIWORD(wParam) != BN_CLICKED || !MayChangeSettings()) return 0;
      // The label switches the units; a click elsewhere in the button, including beside the sheet,
      // turns the orientation.
      if (InPreviewArea(labelArea_, CursorInControl())) {
        Preview().ToggleUnits();
      } else {
        Preview().TurnOrientation();
      }
      return 1;
    }
    default: return 0;
  }
}

POINT GPreviewWrapper::CursorInControl() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Control(0), &cursor);
  return cursor;
}

bool GPreviewWrapper::OverPicture(POINT at) const { return InPreviewArea(sheetArea_, at) || InPreviewArea(labelArea_, at); }

void GPreviewWrapper::Draw(const DRAWITEMSTRUCT& item) {
  const SIZE size{item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
  // Focus and selection changes do not repaint the picture, and an empty item has nothing to
  // paint.
  if ((item.itemAction & ODA_DRAWENTIRE) != 0 && size.cx > 0 && size.cy > 0) {
    ShowValue(0);
    const PreviewCanvas canvas(item.hDC, size);
    // If the canvas cannot be made, the button and the recorded areas stay as they were.
    if (canvas.Ready()) {
      DrawPicture(canvas.Dc(), size);
      BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.cx, size.cy, canvas.Dc(), 0, 0, SRCCOPY);
    }
  }
  // Without a recorded sheet there is nothing to frame. A sheet from 40 to 160 across and 10 to
  // 130 down gives a frame from 32 to 168 and 2 to 150.
  if ((item.itemState & ODS_FOCUS) != 0 && sheetArea_.right > sheetArea_.left) {
    // Round the sheet and, one pixel off, round the size label, which the frame would
    // otherwise cross; kept inside the control.
    RECT focus{sheetArea_.left - kFocusSide, sheetArea_.top - kFocusSide, sheetArea_.right + kFocusSide,
               sheetArea_.bottom + kFocusBelow};
    if (labelArea_.right > labelArea_.left) {
      // Widens the frame only where the label sticks out: a label from 30 to 170 moves the sides
      // from 32 and 168 to 29 and 171.
      focus = RECT{std::min(focus.left, labelArea_.left - 1), std::min(focus.top, labelArea_.top - 1),
                   std::max(focus.right, labelArea_.right + 1), std::max(focus.bottom, labelArea_.bottom + 1)};
    }
    (void)IntersectRect(&focus, &focus, &item.rcItem);
    DrawFocusRect(item.hDC, &focus);
  }
}

void GPreviewWrapper::DrawPicture(HDC dc, SIZE item) {
  const RECT whole{0, 0, item.cx, item.cy};
  FillRect(dc, &whole, GetSysColorBrush(COLOR_3DFACE));
  // Cleared before the layout check, so a control with no room for a sheet keeps no old areas to
  // click or frame.
  sheetArea_ = RECT{};
  labelArea_ = RECT{};
  const PreviewLayout layout(values_, item);
  if (layout.Extent() == 0) return;  // no room for a sheet
  // Saved because the sheet is drawn in printer dots while the label needs plain pixels again.
  const int saved = SaveDC(dc);
  MapPrinterDots(dc, layout, item);
  PreviewPainter(dc, values_, layout).DrawSheet();
  // Taken while the dot mapping is active; Mirror and DrawLabel both need this result.
  sheetArea_ = ToPixels(dc, layout.Sheet());
  // Done before the marks, so the duplex, staple and binder marks are not turned over with the
  // page.
  if (values_.mirror) Mirror(dc);
  const PreviewMarks marks(dc, values_, layout, item);
  marks.DrawDuplex();
  if (values_.staple) marks.DrawStaple();
  if (values_.binder) marks.DrawBinder();
  RestoreDC(dc, saved);
  DrawLabel(dc, item);
}

// Turns the sheet's pixels over left to right, one column at a time from a copy.
void GPreviewWrapper::Mirror(HDC dc) const {
  const LONG width = sheetArea_.right - sheetArea_.left;
  const LONG height = sheetArea_.bottom - sheetArea_.top;
  // A single column is its own mirror image.
  if (width <= 1 || height <= 0) return;
  const int saved = SaveDC(dc);
  // The sheet area is in pixels, so the dot mapping is switched off for the copying.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  const PreviewCanvas copy(dc, SIZE{width, height});
  if (copy.Ready()) {
    BitBlt(copy.Dc(), 0, 0, width, height, dc, sheetArea_.left, sheetArea_.top, SRCCOPY);
    for (LONG column = 0; column < width; ++column) {
      // In a sheet 100 wide, column 0 takes column 99 of the copy and column 99 takes column 0.
      // Reading from the sheet itself would pick up columns already overwritten in the second
      // half.
      BitBlt(dc, sheetArea_.left + column, sheetArea_.top, 1, height, copy.Dc(), width - 1 - column, 0, SRCCOPY);
    }
  }
  RestoreDC(dc, saved);
}

void GPreviewWrapper::DrawLabel(HDC dc, SIZE item) {
  OLWString text;
  Preview().GetSizeText(text);
  if (text.Length() == 0) return;
  // Selected before measuring, so that the extent belongs to the font the text is drawn in.
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{};
  if (GetTextExtentPoint32W(dc, text.Data(), static_cast<int>(text.Length()), &extent)) {
    const LONG width = extent.cx + kLabelPaddingX;
    const LONG height = extent.cy + kLabelPaddingY;
    // Centred under the sheet, kept inside the item where it fits.
    const LONG left = std::max<LONG>(0, std::min<LONG>((sheetArea_.left + sheetArea_.right - width) / 2, item.cx - width));
    // Moves up when space is short: with an item 150 high and a label 17 high the limit is 133, so
    // a sheet ending at 130 gives 132, and one ending at 140 gives 133 and is partly covered.
    const LONG top = std::min(sheetArea_.bottom + kLabelGap, item.cy - height);
    // Also the area in which a click switches the units.
    labelArea_ = RECT{left, top, left + width, top + height};
    FillRect(dc, &labelArea_, GetSysColorBrush(COLOR_INFOBK));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT box = labelArea_;
    // DT_NOPREFIX shows an ampersand as it is and does not underline the next letter.
    DrawTextW(dc, text.Data(), static_cast<int>(text.Length()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}
