#pragma once

#include <array>
#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/windows/WindowTypes.h"

// A row of up to five tabs painted into an owner-drawn control of a dialog, above a
// page frame, all text in DEFAULT_GUI_FONT. The current tab stands 2 pixels higher and
// 4 wider than the others and is painted last, over its neighbours. A row wider than its
// control gives up the tabs' blank room, each tab alike, down to what its caption needs,
// so that every tab shows whole.
class GTabStrip {
 public:
  static constexpr uint16_t kMaxTabs = 5;
  static constexpr int kMinTabWidth = 42;

  GTabStrip();

  // Starts over on the dialog's control: no tabs, tab 0 current.
  void Attach(HWND dialog, int controlId);
  // Appends a tab when fewer than five are there; the index of the last tab.
  int AddTab(const OLWString& caption);
  // Later tabs move down by one. The tab that was current stays current; when it was
  // the removed one, tab 0 becomes current. An index past the tabs does nothing.
  void RemoveTab(int index);
  void SetTabCaption(int index, const OLWString& caption);
  // The tab under the mouse becomes current; elsewhere nothing changes.
  void SelectTabAtCursor();
  // An index past the tabs does nothing.
  void SetCurrent(int index);
  // Moves the current tab by one, when there is a tab that way, and repaints the control.
  void Next();
  void Previous();
  [[nodiscard]] int Current() const { return current_; }
  [[nodiscard]] int TabCount() const { return count_; }
  [[nodiscard]] const OLWString& Caption(int index) const { return captions_.at(static_cast<size_t>(index)); }

  // The tab's rectangle in the control's client coordinates; empty for an index past
  // the tabs.
  void TabRect(int index, RECT& rect) const;
  // The caption's extent plus four blanks, at least kMinTabWidth.
  [[nodiscard]] int TabWidth(const OLWString& caption) const;
  // 1.5 times the height of "Ag", plus 2.
  [[nodiscard]] int RowHeight() const;

  void DrawTab(HDC dc, int index, bool focus) const;
  // The page frame below the tab row, the other tabs, then the current one.
  void DrawTabs(HDC dc, const RECT& rect, bool focus) const;
  // WM_DRAWITEM of the control: the tab row (focused with ODS_FOCUS), or with `tabs`
  // false only the page area's 3-D frame.
  void DrawItem(const DRAWITEMSTRUCT& item, bool tabs) const;

 private:
  [[nodiscard]] HWND Control() const;
  [[nodiscard]] bool IsTab(int index) const { return index >= 0 && index < count_; }
  // The width the tab is shown with: its own, or less when the row does not fit.
  [[nodiscard]] int ShownWidth(int index) const;
  // The least width that shows the caption whole.
  [[nodiscard]] int CaptionRoom(int index) const;
  void Invalidate() const;
  void DrawCaption(HDC dc, const RECT& tab, const OLWString& caption) const;

  HWND dialog_ = nullptr;
  uint16_t controlId_ = 0;
  uint16_t current_ = 0;
  uint16_t count_ = 0;
  std::array<OLWString, kMaxTabs> captions_;
  std::array<int16_t, kMaxTabs> widths_{};
  RECT client_{};
};
