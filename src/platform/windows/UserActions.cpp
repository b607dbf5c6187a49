/*
 * Plays the part of a user at a dialog: it clicks, selects, types, scrolls, hovers and presses
 * keys, and reports what the dialog then shows. An action finds its control by dialog and id,
 * gives up with false if the user could not get at it, and otherwise drives the control's own
 * user-input routine or sends the message a real gesture would cause. Actions then pump the window
 * manager, so posted work has run before the caller looks at the result. The queries and the text
 * dump read state without pumping. Windows, focus and clock are shared through Current, so one
 * action starts from the focus the last one left.
 */
#include "platform/windows/UserActions.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/system/Clock.h"
#include "platform/text/NameCase.h"
#include "platform/text/TextConversion.h"
#include "platform/system/World.h"
#include "platform/windows/ButtonControl.h"
#include "platform/windows/ComboBoxControl.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/ListBoxControl.h"
#include "platform/windows/ScrollBarControl.h"
#include "platform/windows/StaticControl.h"
#include "platform/windows/TabControl.h"
#include "platform/windows/UpDownControl.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowManager.h"

namespace plat::ui {

namespace {

// The hit-test code for a window's client area, which WM_SETCURSOR carries in the low word of its
// lParam.
constexpr UINT kHitClient = 1;

WindowManager& Windows() { return Current<WindowManager>(); }

// The control when the user can reach it: it exists, is visible and enabled.
HWND Reachable(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr || !IsWindowVisible(control) || !IsWindowEnabled(control)) return nullptr;
  return control;
}

bool IsClass(HWND control, std::u16string_view name) {
  auto window = Windows().Find(control);
  return window && EqualsNoCase(window->className, name);
}

// The argument is evaluated before the call, so the action has already happened when the queue is
// pumped. Failed actions pump too, which leaves the queue in the same condition on either path.
bool Finish(bool done) {
  Windows().Pump();
  return done;
}

// A static control is clicked without taking the focus, while a button receives it before the
// click, so the handlers of the focus change run ahead of those of the click.
bool ClickControl(HWND control) {
  if (IsClass(control, u"Static")) return StaticControl::UserClick(control);
  if (!IsClass(control, u"Button")) return false;
  Windows().SetFocus(control);
  return ButtonControl::UserClick(control);
}

// The items of a list box or combo box; null for any other window.
const ItemList* ItemsOf(HWND control) {
  // The control object's type decides, not the class name, and a tab control's tabs count as items
  // as well. The pointer leads into the control itself, so use it at once and don't keep it across
  // anything that may destroy the window.
  auto window = Windows().Find(control);
  if (!window || !window->control) return nullptr;
  if (auto* list = dynamic_cast<ListBoxControl*>(window->control.get())) return &list->items;
  if (auto* combo = dynamic_cast<ComboBoxControl*>(window->control.get())) return &combo->items;
  if (auto* tabs = dynamic_cast<TabControl*>(window->control.get())) return &tabs->tabs;
  return nullptr;
}

// Gives -1 for a window without items, so callers need just one test for a negative index.
int IndexOfText(HWND control, std::u16string_view text) {
  const ItemList* items = ItemsOf(control);
  return items == nullptr ? -1 : items->Find(-1, std::u16string(text), true);
}

// Only a list box can add to a selection. With add set, a combo box or tab control falls through
// to false instead of having its single choice replaced.
bool SelectIn(HWND control, int index, bool add) {
  Windows().SetFocus(control);
  if (IsClass(control, u"ListBox")) return ListBoxControl::UserSelect(control, index, add);
  if (IsClass(control, u"ComboBox") && !add) return ComboBoxControl::UserSelect(control, index);
  if (IsClass(control, u"SysTabControl32") && !add) return TabControl::UserSelect(control, index);
  return false;
}

// The window must exist, as the lookup is not checked here; callers test visibility first. The
// result is in the coordinates of the window's rect, which callers treat as the parent's client
// area. A rect from 10 to 60 across gives 35.
POINT CentreOf(HWND control) {
  auto window = Windows().Find(control);
  return POINT{(window->rect.left + window->rect.right) / 2,
               (window->rect.top + window->rect.bottom) / 2};
}

// Line breaks become the two characters \n or \r, and quotes and backslashes get a backslash, so
// multi-line text can't split a dump line. The UTF-8 form is scanned byte by byte, which is
// harmless because bytes of multi-byte characters never equal these ASCII ones.
std::string Quoted(const std::u16string& text) {
  std::string out = "\"";
  for (char c : ToUtf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Hex(DWORD value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", value);
  return buffer;
}

// Call it only for a window that has dialog state, since the pointer is dereferenced at once. An
// ordinal takes precedence over a name, and a template with neither is shown as (memory).
std::string DialogWords(const Window& window) {
  const DialogState& dialog = *window.dialog;
  std::string words = " template=";
  if (dialog.templateOrdinal) {
    words.append(1, '#').append(std::to_string(*dialog.templateOrdinal));
  } else {
    words += dialog.templateName.empty() ? "(memory)" : Quoted(dialog.templateName);
  }
  if (!dialog.fontFace.empty()) {
    words += " font=" + Quoted(dialog.fontFace) + " " + std::to_string(dialog.fontPointSize);
  }
  return words;
}

std::string StateWords(const Window& window) {
  std::string words;
  // These are the window's own style bits, so a child of a hidden dialog is not itself marked
  // hidden.
  if ((window.style & WS_VISIBLE) == 0) words += " hidden";
  if ((window.style & WS_DISABLED) != 0) words += " disabled";
  if (Windows().Focus() == window.handle) words += " focus";
  // Button types are numbers within the mask, not separate flags. BS_AUTOCHECKBOX is 3 and shares
  // a bit with BS_DEFPUSHBUTTON, which is 1, so the masked value has to be compared whole.
  if (window.className == u"Button" && (window.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    words += " default";
  }
  if (window.control) {
    const std::u16string state = window.control->DumpState();
    if (!state.empty()) words.append(1, ' ').append(ToUtf8(state));
  }
  return words;
}

// Writes one line for the window, then its control's items, then its children one level deeper,
// two spaces per level. A handle that no longer exists adds nothing.
void DumpWindow(HWND handle, int depth, std::string& out) {
  auto window = Windows().Find(handle);
  if (!window) return;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out.append(indent).append(ToUtf8(window->className));
  if (window->IsChild()) out.append(1, ' ').append(std::to_string(window->id));
  // What the window shows: a drop-down list shows its selected item.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(handle)) + 1, u'\0');
  // The buffer has one extra place for the terminator; resizing to the returned count removes it
  // again.
  text.resize(static_cast<size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  out.append(1, ' ').append(Quoted(text));
  out += " @" + std::to_string(window->rect.left) + "," + std::to_string(window->rect.top) + " " +
         std::to_string(window->Width()) + "x" + std::to_string(window->Height());
  out += " style=" + Hex(window->style);
  if (window->dialog) out += DialogWords(*window);
  out += StateWords(*window) + "\n";
  if (window->control) {
    for (const std::u16string& item : window->control->DumpItems()) {
      out += indent + "  - " + ToUtf8(item) + "\n";
    }
  }
  for (HWND child : window->children) DumpWindow(child, depth + 1, out);
}

}  // namespace

bool Click(HWND dialog, int id) {
  HWND control = Reachable(dialog, id);
  return Finish(control != nullptr && ClickControl(control));
}

bool Check(HWND dialog, int id, bool checked) {
  HWND control = Reachable(dialog, id);
  if (control == nullptr || !IsClass(control, u"Button")) return Finish(false);
  // The state is read first because a click may toggle the button: clicking a box that is already
  // as wanted would undo it. Anything other than BST_CHECKED, including the indeterminate state,
  // counts as unchecked.
  const bool isChecked = Windows().Send(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (isChecked == checked) return Finish(true);
  return Finish(ClickControl(control));
}

bool Select(HWND dialog, int id, int index) {
  HWND control = Reachable(dialog, id);
  return Finish(control != nullptr && SelectIn(control, index, false));
}

bool Select(HWND dialog, int id, std::u16string_view text) {
  HWND control = Reachable(dialog, id);
  if (control == nullptr) return Finish(false);
  const int index = IndexOfText(control, text);
  // A text that isn't found stops here, before the focus moves or -1 reaches the control.
  return Finish(index >= 0 && SelectIn(control, index, false));
}

bool AddToSelection(HWND dialog, int id, int index) {
  HWND control = Reachable(dialog, id);
  return Finish(control != nullptr && SelectIn(control, index, true));
}

bool DoubleClick(HWND dialog, int id, int index) {
  HWND control = Reachable(dialog, id);
  if (control == nullptr || !IsClass(control, u"ListBox")) return Finish(false);
  Windows().SetFocus(control);
  return Finish(ListBoxControl::UserDoubleClick(control, index));
}

bool Type(HWND dialog, int id, std::u16string_view text) {
  HWND control = Reachable(dialog, id);
  if (control == nullptr) return Finish(false);
  Windows().SetFocus(control);
  const std::u16string typed(text);
  if (IsClass(control, u"ComboBox")) return Finish(ComboBoxControl::UserType(control, typed));
  auto window = Windows().Find(control);
  // Edit controls are recognised by their control object, so the class name under which the window
  // was created does not matter.
  const bool isEdit = window && dynamic_cast<EditControl*>(window->control.get()) != nullptr;
  return Finish(isEdit && EditControl::UserType(control, typed));
}

bool Leave(HWND dialog, int id) {
  HWND control = Reachable(dialog, id);
  if (control == nullptr) return Finish(false);
  Windows().SetFocus(control);
  HWND next = GetNextDlgTabItem(dialog, control, FALSE);
  // When there is no other tab stop, the search finds nothing or comes back to the same control.
  // The focus then goes to the dialog, so that the control still loses it.
  Windows().SetFocus(next != nullptr && next != control ? next : dialog);
  return Finish(true);
}

bool Spin(HWND dialog, int id, int steps) {
  HWND control = Reachable(dialog, id);
  return Finish(control != nullptr && UpDownControl::UserSpin(control, steps));
}

bool Scroll(HWND dialog, int id, WORD code, int thumb) {
  HWND control = Reachable(dialog, id);
  return Finish(control != nullptr && IsClass(control, u"ScrollBar") &&
                ScrollBarControl::UserScroll(control, code, thumb));
}

bool Help(HWND dialog, int id) {
  // Id 0 asks for help on the dialog itself. Reachable is not used, so a disabled control can be
  // asked about too, though a hidden one can't.
  HWND target = id == 0 ? dialog : GetDlgItem(dialog, id);
  if (target == nullptr || !IsWindowVisible(target)) return Finish(false);
  POINT at = CentreOf(target);
  ClientToScreen(GetParent(target) != nullptr ? GetParent(target) : target, &at);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, target, 0, at};
  // The HELPINFO lives on this stack frame, so a handler may use the pointer only while the
  // message is being handled.
  Windows().Send(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  return Finish(true);
}

bool RightClick(HWND dialog, int id) {
  HWND target = GetDlgItem(dialog, id);
  if (target == nullptr || !IsWindowVisible(target)) return Finish(false);
  POINT at = CentreOf(target);
  ClientToScreen(dialog, &at);
  // The screen position is packed into two 16-bit words, so a handler must sign-extend them: an x
  // of -5 travels as 0xFFFB.
  Windows().Send(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  return Finish(true);
}

bool Hover(HWND dialog, int id) {
  HWND target = GetDlgItem(dialog, id);
  if (target == nullptr || !IsWindowVisible(target)) return Finish(false);
  const POINT at = CentreOf(target);
  POINT screen = at;
  ClientToScreen(dialog, &screen);
  // The cursor moves before the messages go out, so a handler that asks for its position gets the
  // new one. The cursor takes screen coordinates, while WM_MOUSEMOVE below carries the dialog's
  // client coordinates, hence the two points.
  Windows().SetCursorPos(screen);
  Windows().Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(kHitClient, WM_MOUSEMOVE));
  Windows().Send(dialog, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  return Finish(true);
}

bool PressKey(HWND dialog, UINT virtualKey) {
  if (!Windows().Find(dialog)) return Finish(false);
  // Enter and Escape go to the dialog whichever control has the focus, and work even when none
  // has.
  if (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) {
    Windows().Send(dialog, WM_KEYDOWN, virtualKey, 0);
    return Finish(true);
  }
  // Other keys go to the focused control of the dialog.
  HWND focus = Windows().Focus();
  // The focused window must be a direct child of the dialog; a key is refused if the focus lies in
  // another dialog or deeper down.
  if (focus == nullptr || GetParent(focus) != dialog) return Finish(false);
  Windows().Send(focus, WM_KEYDOWN, virtualKey, 0);
  return Finish(true);
}

void Wait(unsigned milliseconds) {
  // Time moves first, so the pump that follows already works with the new time.
  Current<Clock>().Advance(std::chrono::milliseconds(milliseconds));
  Windows().Pump();
}

void Pump() { Windows().Pump(); }

// A missing control and one without text both give an empty string.
std::u16string Text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return {};
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr && IsWindowEnabled(control);
}

bool Visible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr && IsWindowVisible(control);
}

UINT Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id); }

// A missing control, or one that holds no items, gives an empty list, because the null test comes
// first in the loop condition. Selection works the same way.
std::vector<std::u16string> Items(HWND dialog, int id) {
  std::vector<std::u16string> texts;
  const ItemList* items = ItemsOf(GetDlgItem(dialog, id));
  for (int i = 0; items != nullptr && i < items->Count(); ++i) texts.push_back(items->At(i).text);
  return texts;
}

std::vector<int> Selection(HWND dialog, int id) {
  std::vector<int> selected;
  const ItemList* items = ItemsOf(GetDlgItem(dialog, id));
  for (int i = 0; items != nullptr && i < items->Count(); ++i) {
    if (items->At(i).selected) selected.push_back(i);
  }
  return selected;
}

// Starts at depth 0, so the given window is not indented; a dead handle gives an empty string.
std::string Dump(HWND window) {
  std::string out;
  DumpWindow(window, 0, out);
  return out;
}

}  // namespace plat::ui
