#include "ui/controls/finishing/DocumentOptionsLayout.h"

#include <span>

#include "platform/windows/User32.h"

namespace {

// A row: its controls, moved together (the first tells whether the row is shown), and
// the room it takes.
struct Row {
  std::span<const int> controls;
  int height;
};

constexpr int kTwoSided[] = {3011, 3013, 3012, 3027};
constexpr int kPagesPerSheet[] = {3015, 3016, 3018, 3017, 3019, 3040, 3041};
constexpr int kBooklet[] = {3024, 3025, 3026};
constexpr int kFrame[] = {3010};
constexpr int kPrintQuality[] = {3030, 3031, 3033, 3034};
constexpr int kTwoSidedHeight = 24;
constexpr int kAccessoryRoom = 6;
constexpr int kPagesPerSheetHeight = 52;
constexpr int kBookletHeight = 23;

constexpr int kDocumentOptionsFrame = 3010;
constexpr int kFrameTop = 46;
constexpr int kFirstRowBelowFrameTop = 11;
constexpr int kGapBetweenFrames = 2;

bool Shown(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The control's place in the page's client area, in pixels.
RECT PlaceOf(HWND page, HWND control) {
  RECT bounds{};
  (void)GetWindowRect(control, &bounds);
  POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
  for (POINT& corner : corners) (void)ScreenToClient(page, &corner);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

LONG Pixels(HWND page, int dialogUnits) {
  RECT placed{0, dialogUnits, 0, 0};
  (void)MapDialogRect(page, &placed);
  return placed.top;
}

// Moves the control's bottom edge to `bottom` dialog units, keeping its top.
void MoveBottom(HWND page, int id, int bottom) {
  HWND control = GetDlgItem(page, id);
  if (control == nullptr) return;
  const RECT place = PlaceOf(page, control);
  const LONG edge = Pixels(page, bottom);
  if (edge <= place.top || edge == place.bottom) return;
  (void)MoveWindow(control, place.left, place.top, place.right - place.left, edge - place.top, TRUE);
}

// Moves the controls together, so that the first one's top comes to `top` dialog units:
// each keeps its place in pixels against the others.
void Place(HWND page, std::span<const int> controls, int top) {
  HWND first = GetDlgItem(page, controls.front());
  if (first == nullptr) return;
  const LONG shift = Pixels(page, top) - PlaceOf(page, first).top;
  if (shift == 0) return;
  for (const int id : controls) {
    HWND control = GetDlgItem(page, id);
    if (control == nullptr) continue;
    const RECT place = PlaceOf(page, control);
    (void)MoveWindow(control, place.left, place.top + shift, place.right - place.left, place.bottom - place.top, TRUE);
  }
}

}  // namespace

void DocumentOptionsLayout::Arrange(HWND page, bool accessory) {
  if (page == nullptr) return;
  const Row rows[] = {{kTwoSided, kTwoSidedHeight + (accessory ? kAccessoryRoom : 0)},
                      {kPagesPerSheet, kPagesPerSheetHeight},
                      {kBooklet, kBookletHeight}};
  const int firstRow = kFrameTop + kFirstRowBelowFrameTop;
  int top = firstRow;
  for (const Row& row : rows) {
    if (!Shown(page, row.controls.front())) continue;
    Place(page, row.controls, top);
    top += row.height;
  }
  const bool anyRow = top != firstRow;
  Place(page, kFrame, kFrameTop);
  if (anyRow) MoveBottom(page, kDocumentOptionsFrame, top);
  (void)ShowWindow(GetDlgItem(page, kDocumentOptionsFrame), anyRow ? SW_SHOW : SW_HIDE);
  Place(page, kPrintQuality, anyRow ? top + kGapBetweenFrames : kFrameTop);
}
