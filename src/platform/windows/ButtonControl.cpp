/*
 * Implements the Button window class as a message procedure over a small state of check, pushed
 * and kind. UserClick plays the user's part: it works out an automatic button's next state,
 * applies it by sending BM_SETCHECK back through the window manager, and then notifies the parent.
 * BM_CLICK takes the same path, so both kinds of click behave alike. Owner-drawn buttons pass
 * their painting to the parent.
 */
#include "platform/windows/ButtonControl.h"

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

DWORD KindOf(const Window& window) { return window.style & BS_TYPEMASK; }

bool IsCheckable(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
         kind == BS_3STATE || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

// The siblings of a control's group: from the nearest WS_GROUP control at or before it
// to the control before the next WS_GROUP.
std::vector<HWND> GroupOf(HWND control) {
  auto& windows = Current<WindowManager>();
  auto self = windows.Find(control);
  auto parent = windows.Find(self->parent);
  // Without a parent there are no siblings to search, so the control forms a group of its own.
  if (!parent) return {control};
  const auto& siblings = parent->children;
  // The control must be listed among its parent's children, for the search has no other end.
  size_t at = 0;
  while (siblings[at] != control) ++at;
  // Steps back until a WS_GROUP control or the first sibling. With siblings A, B, C, D where A and
  // C have WS_GROUP, control B gives first 0 and last 2, so the group is A and B.
  size_t first = at;
  while (first > 0 && (windows.Find(siblings[first])->style & WS_GROUP) == 0) --first;
  // Starts after the control, so that its own WS_GROUP does not end the group it opens.
  size_t last = at + 1;
  while (last < siblings.size() && (windows.Find(siblings[last])->style & WS_GROUP) == 0) ++last;
  return std::vector<HWND>(siblings.begin() + static_cast<std::ptrdiff_t>(first),
                           siblings.begin() + static_cast<std::ptrdiff_t>(last));
}

void CheckRadioInGroup(HWND control) {
  for (HWND member : GroupOf(control)) {
    // Looked up anew for each member, because the handles were collected before the messages were
    // sent and a window may be gone by now.
    auto other = Current<WindowManager>().Find(member);
    if (member != control && other && other->className == u"Button" &&
        KindOf(*other) == BS_AUTORADIOBUTTON) {
      Current<WindowManager>().Send(member, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  Current<WindowManager>().Send(control, BM_SETCHECK, BST_CHECKED, 0);
}

void SendDrawItem(HWND handle, const Window& window, const ButtonControl& button) {
  UINT state = 0;
  if (button.pushed) state |= ODS_SELECTED;
  if ((window.style & WS_DISABLED) != 0) state |= ODS_DISABLED;
  if (Current<WindowManager>().Focus() == handle) state |= ODS_FOCUS;
  // The device context is null, and the rectangle is the whole button with its origin at 0,0.
  DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(window.id), 0, ODA_DRAWENTIRE, state, handle,
                      nullptr, RECT{0, 0, window.Width(), window.Height()}, 0};
  SendOwnerDraw(window.parent, item);
}

}  // namespace

LRESULT ButtonControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<ButtonControl> button(handle);
  if (!button) return 0;
  Window& window = button.window();
  // Refreshed from the style on each message because DumpState has no window to read it from.
  button->kind = KindOf(window);
  switch (message) {
    case BM_GETCHECK: return IsCheckable(button->kind) ? button->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckable(button->kind)) {
        const UINT check = static_cast<UINT>(wParam);
        const bool threeState = button->kind == BS_3STATE || button->kind == BS_AUTO3STATE;
        // A two-state button has no indeterminate state and takes it as checked. Other values keep
        // their two low bits, so 5 becomes 1.
        button->check = check == BST_INDETERMINATE && !threeState ? BST_CHECKED
                                                                  : (check & 3);
        Invalidate(handle);
      }
      return 0;
    case BM_GETSTATE:
      // The check value sits in the low bits with the flags above it: a checked button with the
      // focus answers 1 | 8 = 9.
      return button->check | (button->pushed ? BST_PUSHED : 0) |
             (Current<WindowManager>().Focus() == handle ? BST_FOCUS : 0);
    case BM_SETSTATE:
      button->pushed = wParam != 0;
      Invalidate(handle);
      return 0;
    case BM_SETSTYLE:
      // Replaces just the low word, which holds the button's own styles. WS_DISABLED, WS_GROUP and
      // the other window styles in the high word survive.
      window.style = (window.style & 0xFFFF0000u) | static_cast<WORD>(wParam);
      if (lParam != 0) Invalidate(handle);
      return 0;
    case BM_CLICK:
      static_cast<void>(UserClick(handle));  // a disabled, hidden or group box ignores the click
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if ((window.style & BS_NOTIFY) != 0) {
        SendCommandToParent(handle, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      }
      Invalidate(handle);
      return 0;
    case WM_PAINT:
      window.needsPaint = false;
      if (button->kind == BS_OWNERDRAW) SendDrawItem(handle, window, *button);
      return 0;
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool ButtonControl::UserClick(HWND handle) {
  ControlRef<ButtonControl> button(handle);
  if (!button || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  const DWORD kind = KindOf(button.window());
  if (kind == BS_GROUPBOX) return false;
  // The new state is set before BN_CLICKED goes out, so the parent's handler already reads it.
  // Non-automatic check boxes and radio buttons match no branch and leave their state to the
  // parent.
  if (kind == BS_AUTOCHECKBOX) {
    Current<WindowManager>().Send(handle, BM_SETCHECK, button->check == BST_CHECKED ? 0 : 1, 0);
  } else if (kind == BS_AUTO3STATE) {
    // Cycles 0, 1, 2 and back to 0.
    Current<WindowManager>().Send(handle, BM_SETCHECK, (button->check + 1) % 3, 0);
  } else if (kind == BS_AUTORADIOBUTTON) {
    CheckRadioInGroup(handle);
  }
  SendCommandToParent(handle, BN_CLICKED);
  return true;
}

std::u16string ButtonControl::DumpState() const {
  if (!IsCheckable(kind)) return {};
  static const char16_t* const kChecks[] = {u"unchecked", u"checked", u"indeterminate"};
  // The mask in BM_SETCHECK lets 3 through, which has no name in the table and is shown as
  // unchecked.
  return kChecks[check > 2 ? 0 : check];
}

}  // namespace plat
