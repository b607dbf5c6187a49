#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "ScrollBar" class. The position changes only by message: a user's scroll sends
// WM_HSCROLL or WM_VSCROLL (SBS_VERT) to the parent, then SB_ENDSCROLL, and the parent
// moves the bar.
class ScrollBarControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user scrolls with `code` (SB_LINEUP ... SB_BOTTOM); `thumb` is the position
  // carried by SB_THUMBTRACK and SB_THUMBPOSITION.
  [[nodiscard]] static bool UserScroll(HWND window, WORD code, int thumb);

  std::u16string DumpState() const override;

  int minimum = 0;
  int maximum = 100;
  UINT page = 0;
  int position = 0;
  int trackPosition = 0;
};

}  // namespace plat
