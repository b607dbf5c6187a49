#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The up-down control ("msctls_updown32"): a position within a range, optionally
// shown in a buddy window's text (UDS_SETBUDDYINT). The range runs from `lower` (the
// down arrow's end) to `upper` (the up arrow's), either way round; a new control has
// lower 100 and upper 0. Messages notify nobody.
class UpDownControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user clicks the up arrow `steps` times (the down arrow for negative steps), any
  // int. Each click reads the buddy's number, asks the parent with UDN_DELTAPOS (a
  // non-zero answer cancels the click), moves the position (clamped, or wrapped with
  // UDS_WRAP), writes the buddy's text and sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
  // with SB_THUMBPOSITION; SB_ENDSCROLL follows the last click.
  // The user stops early where clicking on could take the spin no further: after a
  // click that changed nothing the user sees (the position and the buddy's text), and,
  // without UDS_WRAP, once the buddy shows the position at the range's end the arrow
  // moves toward, or, without UDS_WRAP, once a click after the first took the number
  // shown (the position, or the buddy's own decimal text) round against the direction
  // asked, as a page may turn it from one end to the other: the user then clicks back
  // once, which turns it round again to the end in the direction asked, and stops. Where
  // the view of a number that cannot turn round comes back to one seen before, the whole
  // turns still asked are skipped. So a spin costs no more clicks than two turns of its
  // views, however many steps are asked; a spin of no steps clicks nothing.
  [[nodiscard]] static bool UserSpin(HWND window, int steps);

  std::u16string DumpState() const override;

  int lower = 100;
  int upper = 0;
  int position = 0;
  HWND buddy = nullptr;
};

}  // namespace plat
