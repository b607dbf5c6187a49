#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "Button" class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons. Programmatic changes (BM_SETCHECK, BM_SETSTYLE) notify nobody;
// a click by the user changes an automatic button's state, then sends BN_CLICKED.
class ButtonControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user's click: a disabled or hidden button does nothing. An automatic check box
  // toggles (three-state: unchecked, checked, indeterminate); an automatic radio button
  // checks itself and unchecks the other automatic radio buttons of its group.
  [[nodiscard]] static bool UserClick(HWND window);

  std::u16string DumpState() const override;

  UINT check = BST_UNCHECKED;
  bool pushed = false;
  DWORD kind = BS_PUSHBUTTON;
};

}  // namespace plat
