#pragma once
// What a person does with a dialog, and what they see. Tests and modal-dialog scripts
// drive dialogs with these verbs; each acts as the user would (focus moves, the real
// notifications follow) and answers false when the user could not do it: the control
// is missing, hidden or disabled, or the item does not exist. Each verb ends by
// pumping posted messages, timers and painting.

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat::ui {

[[nodiscard]] bool Click(HWND dialog, int id);
// Clicks the check box or radio button only when its state differs from `checked`.
[[nodiscard]] bool Check(HWND dialog, int id, bool checked);
[[nodiscard]] bool Select(HWND dialog, int id, int index);
// Selects the item whose text equals `text`, without regard to case.
[[nodiscard]] bool Select(HWND dialog, int id, std::u16string_view text);
// A control-click in an extended-selection list: toggles the item, keeping the rest.
[[nodiscard]] bool AddToSelection(HWND dialog, int id, int index);
[[nodiscard]] bool DoubleClick(HWND dialog, int id, int index);
// Replaces the text of an edit or of a combo box's edit field, typing it.
[[nodiscard]] bool Type(HWND dialog, int id, std::u16string_view text);
// Moves the focus from the control (focused first if needed) to the next tab stop.
[[nodiscard]] bool Leave(HWND dialog, int id);
// Clicks an up-down control's up arrow `steps` times (down arrow when negative).
[[nodiscard]] bool Spin(HWND dialog, int id, int steps);
[[nodiscard]] bool Scroll(HWND dialog, int id, WORD code, int thumb = 0);
// F1 on the control (id 0: on the dialog): WM_HELP with the control's HELPINFO.
[[nodiscard]] bool Help(HWND dialog, int id);
// A right click on the control: WM_CONTEXTMENU.
[[nodiscard]] bool RightClick(HWND dialog, int id);
// The mouse comes to rest over the control: WM_SETCURSOR, then WM_MOUSEMOVE to the
// dialog at the control's centre.
[[nodiscard]] bool Hover(HWND dialog, int id);
// Enter (the default button) or Escape (Cancel), as the dialog manager handles them;
// any other key goes to the dialog's focused control (WM_KEYDOWN).
[[nodiscard]] bool PressKey(HWND dialog, UINT virtualKey);
// Lets `milliseconds` pass on the platform clock (switching it to manual time) and
// pumps, so due timers fire.
void Wait(unsigned milliseconds);
void Pump();

std::u16string Text(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Visible(HWND dialog, int id);
UINT Checked(HWND dialog, int id);
std::vector<std::u16string> Items(HWND dialog, int id);
// The selected indices of a list box, or the combo box's selection (empty for none).
std::vector<int> Selection(HWND dialog, int id);

// The window and everything below it as an indented text tree in UTF-8, one line per
// window: class, id, text, placement in pixels, then its state (hidden, disabled,
// focus, check, selection, ...), with list items below their control.
std::string Dump(HWND window);

}  // namespace plat::ui
