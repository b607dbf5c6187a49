#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "Static" class: text, group labels, pictures and owner-drawn areas. It keeps no
// state of its own; with SS_NOTIFY a click sends STN_CLICKED.
class StaticControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] static bool UserClick(HWND window);
};

}  // namespace plat
