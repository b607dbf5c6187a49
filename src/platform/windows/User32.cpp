/*
 * Implements the window, dialog and scroll calls on top of the current WindowManager, to which
 * focus, timers and posted messages are passed on. Calls that need a window's record look it up,
 * many through Live so that a dead handle sets the last error, and then change the record or send
 * the window a message. Text, check marks and scroll positions travel as messages, so a control or
 * a subclass can answer for itself; DefWindowProcW is the fallback that keeps text and font in the
 * record. Dialog item calls resolve the control with GetDlgItem first and then reuse the window
 * calls.
 */
#include "platform/windows/User32.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system/LastError.h"
#include "platform/text/NameCase.h"
#include "platform/system/World.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/ControlSupport.h"
#include "platform/windows/WindowManager.h"

namespace {

using plat::Current;
using plat::WindowManager;

// MapDialogRect scales horizontal units by 6/4 and vertical ones by 13/8, and GetDialogBaseUnits
// reports the same two numbers, so programs that do the conversion themselves agree with it.
constexpr LONG kBaseUnitX = 6;
constexpr LONG kBaseUnitY = 13;
// A help table without its terminator is read no further than this.
constexpr size_t kMaxHelpPairs = 4096;

WindowManager& Windows() { return Current<WindowManager>(); }

// The shared pointer keeps the record alive for the caller even if a message handler destroys the
// window meanwhile.
std::shared_ptr<plat::Window> Live(HWND window) {
  auto found = Windows().Find(window);
  if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return found;
}

// Rounds halves away from zero, for a positive denominator: 3 * 6 / 4 is 4.5 and gives 5, and -3
// gives -5. The product is 64-bit, so it cannot overflow.
LONG MulDivRounded(LONG value, LONG numerator, LONG denominator) {
  const int64_t product = int64_t{value} * numerator;
  const int64_t half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator
                                        : -((-product + half) / denominator));
}

std::u16string Digits(uint64_t value) {
  std::u16string text;
  // The test comes after the first digit, so zero gives "0" and not an empty string.
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The number of a dialog item's text: blanks around it, a '-' only when signed.
bool ParseItemInt(const std::u16string& text, bool isSigned, UINT& value) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // Without isSigned a '-' stays in place and fails the digit test below. A lone "-" fails too,
  // since nothing is left after it.
  const bool negative = isSigned && begin < end && text[begin] == u'-';
  if (negative) ++begin;
  if (begin == end) return false;
  // The limit applies to the magnitude, and the negative side reaches one further, so
  // "-2147483648" is accepted while "2147483648" is refused when signed.
  const uint64_t limit = negative ? 0x80000000ull : (isSigned ? 0x7FFFFFFFull : 0xFFFFFFFFull);
  uint64_t number = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    number = number * 10 + static_cast<uint64_t>(text[i] - u'0');
    // Checked after each digit, so a very long text stops before the 64-bit number can overflow.
    if (number > limit) return false;
  }
  // Negative numbers come back as their two's complement bits: "-5" gives 0xFFFFFFFB.
  value = static_cast<UINT>(negative ? 0 - number : number);
  return true;
}

// The whole value must fit inside the extra bytes: 8 bytes at index 4 need at least 12. The copy
// is made with memcpy because the index need not be aligned.
bool ReadExtra(const plat::Window& window, int index, void* out, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > window.extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  std::memcpy(out, window.extra.data() + index, size);
  return true;
}

// Checks no bounds: the caller must have passed ReadExtra with the same index and size first.
void WriteExtra(plat::Window& window, int index, const void* in, size_t size) {
  std::memcpy(window.extra.data() + index, in, size);
}

// The window's own longs; false for an index that is not one of them.
bool GetSystemLong(const plat::Window& window, int index, LONG_PTR& value) {
  switch (index) {
    case GWL_WNDPROC: value = reinterpret_cast<LONG_PTR>(window.proc); return true;
    case GWL_HINSTANCE: value = reinterpret_cast<LONG_PTR>(window.instance); return true;
    case GWL_HWNDPARENT:
      value = reinterpret_cast<LONG_PTR>(window.IsChild() ? window.parent : window.owner);
      return true;
    case GWL_ID: value = window.id; return true;
    case GWL_STYLE: value = static_cast<LONG>(window.style); return true;
    case GWL_EXSTYLE: value = static_cast<LONG>(window.exStyle); return true;
    case GWL_USERDATA: value = window.userData; return true;
    default: return false;
  }
}

// GWL_HWNDPARENT can be read but has no case here, so SetLongOf answers it with
// ERROR_INVALID_INDEX. A style written this way changes only the bits; no message is sent and no
// repaint is asked for.
bool SetSystemLong(plat::Window& window, int index, LONG_PTR value) {
  switch (index) {
    case GWL_WNDPROC: window.proc = reinterpret_cast<WNDPROC>(value); return true;
    case GWL_HINSTANCE: window.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWL_ID: window.id = value; return true;
    case GWL_STYLE: window.style = static_cast<DWORD>(value); return true;
    case GWL_EXSTYLE: window.exStyle = static_cast<DWORD>(value); return true;
    case GWL_USERDATA: window.userData = value; return true;
    default: return false;
  }
}

// The window's own longs are tried first, then the index is taken as a byte offset into the extra
// bytes. A result of 0 can be a stored zero or a failure, and only the last error tells them
// apart.
template <class Value>
Value GetLongOf(HWND handle, int index) {
  auto window = Live(handle);
  if (!window) return 0;
  LONG_PTR system = 0;
  if (GetSystemLong(*window, index, system)) return static_cast<Value>(system);
  Value value = 0;
  return ReadExtra(*window, index, &value, sizeof value) ? value : 0;
}

template <class Value>
Value SetLongOf(HWND handle, int index, Value value) {
  auto window = Live(handle);
  if (!window) return 0;
  LONG_PTR old = 0;
  if (GetSystemLong(*window, index, old)) {
    if (!SetSystemLong(*window, index, value)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    return static_cast<Value>(old);
  }
  // Reading the old value also proves that the index is in range, which WriteExtra relies on.
  Value previous = 0;
  if (!ReadExtra(*window, index, &previous, sizeof previous)) return 0;
  WriteExtra(*window, index, &value, sizeof value);
  return previous;
}

// A parent whose procedure ends in DefWindowProcW forwards again, so the message climbs until a
// window handles it or a window that is not a child ends the chain with 0.
LRESULT ForwardToParent(const plat::Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window.IsChild()) return 0;
  return Windows().Send(window.parent, message, wParam, lParam);
}

// The parent is asked first, and a non-zero answer leaves the cursor as the parent set it. If the
// parent also ends here, it sets its class cursor and answers FALSE, after which the child sets
// its own, so the innermost class that has a cursor wins.
LRESULT DefaultSetCursor(const plat::Window& window, WPARAM wParam, LPARAM lParam) {
  if (ForwardToParent(window, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
  if (const auto* windowClass = Windows().FindClass(window.className)) {
    if (windowClass->cursor != nullptr) Windows().SetCursor(windowClass->cursor);
  }
  return FALSE;
}

// The table is a flat run of pairs that ends at a zero first value: {101, 5, 102, 6, 0} gives
// (101, 5) and (102, 6). A null table gives no pairs.
std::vector<std::pair<DWORD, DWORD>> ReadHelpPairs(ULONG_PTR data) {
  std::vector<std::pair<DWORD, DWORD>> pairs;
  const auto* table = reinterpret_cast<const DWORD*>(data);
  for (size_t i = 0; table != nullptr && i < kMaxHelpPairs && table[2 * i] != 0; ++i) {
    pairs.emplace_back(table[2 * i], table[2 * i + 1]);
  }
  return pairs;
}

// Only scroll bar controls are served; any other bar value, such as a window's own SB_HORZ or
// SB_VERT, is refused.
BOOL ScrollBarOnly(int bar) {
  if (bar == SB_CTL) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (windowClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Windows().RegisterClass(*windowClass);
}

// A class can be named only by string here, not by atom, and the instance is not looked at.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (className == nullptr || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Windows().UnregisterClass(className) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId,
                     HINSTANCE instance, LPVOID param) {
  if (className == nullptr || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowManager::CreateArgs args;
  args.exStyle = exStyle;
  args.className = className;
  args.text = windowName != nullptr ? windowName : u"";
  args.style = style;
  // The record keeps edges, not a size: x 10 with width 30 is stored as left 10 and right 40.
  args.rect = RECT{x, y, x + width, y + height};
  args.parent = parent;
  // The menu argument doubles as the control id, which GetDlgItem later compares as an int.
  args.id = reinterpret_cast<LONG_PTR>(menuOrId);
  args.instance = instance;
  args.param = param;
  return Windows().Create(args);
}

BOOL DestroyWindow(HWND window) { return Windows().Destroy(window) ? TRUE : FALSE; }

BOOL IsWindow(HWND window) { return Windows().Find(window) ? TRUE : FALSE; }

// The last stop for messages a window procedure does not handle. A dead handle gives 0 and leaves
// the last error alone, because the lookup uses Find and not Live.
LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = Windows().Find(handle);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create != nullptr && create->lpszName != nullptr) window->text = create->lpszName;
      return TRUE;
    }
    case WM_SETTEXT:
      window->text = plat::TextIn(lParam);
      window->needsPaint = true;
      return TRUE;
    case WM_GETTEXT:
      // The capacity in wParam counts the terminator, whereas WM_GETTEXTLENGTH below leaves it
      // out, so callers add one to the length when they size a buffer.
      return plat::CopyTextOut(window->text, reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT:
      window->font = reinterpret_cast<HFONT>(wParam);
      // Only the low word of lParam asks for a repaint; the font is stored either way.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) window->needsPaint = true;
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(window->font);
    case WM_CLOSE: Windows().Destroy(handle); return 0;
    case WM_PAINT: window->needsPaint = false; return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: return ForwardToParent(*window, message, wParam, lParam);
    case WM_SETCURSOR: return DefaultSetCursor(*window, wParam, lParam);
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;  // the list box's own action
    default: return 0;
  }
}

// Calls the procedure directly, without the manager's Send. A subclass uses it to hand messages to
// the procedure it replaced through GWL_WNDPROC.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc == nullptr ? 0 : proc(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Windows().Send(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Windows().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Only the unfiltered form is served: a window or a message range is refused with an error and not
// quietly ignored. Without PM_REMOVE the manager is asked to leave the message in place.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (message == nullptr || window != nullptr || filterMin != 0 || filterMax != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Windows().Peek(*message, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr) return 0;
  // A timer set with a callback carries its address in lParam; the callback runs in place of the
  // window procedure and gets the timer id from wParam.
  if (message->message == WM_TIMER && message->lParam != 0) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                 message->time);
    return 0;
  }
  return Windows().Send(message->hwnd, message->message, message->wParam, message->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Windows().RegisterMessage(name);
}

// A null argument matches anything. The class is compared without regard to case but the title
// must match exactly, and the first match in the manager's order wins.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  const std::u16string wantedClass =
      className != nullptr ? plat::FoldCase(className) : std::u16string();
  for (HWND handle : Windows().TopLevelWindows()) {
    auto window = Windows().Find(handle);
    if (className != nullptr && plat::FoldCase(window->className) != wantedClass) continue;
    if (windowName != nullptr && window->text != windowName) continue;
    return handle;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  return Windows().SetTimer(window, id, elapse, callback);
}

BOOL KillTimer(HWND window, UINT_PTR id) { return Windows().KillTimer(window, id) ? TRUE : FALSE; }

HWND SetFocus(HWND window) { return Windows().SetFocus(window); }

HWND GetFocus() { return Windows().Focus(); }

// Answers whether the window was disabled before the call, not whether the call worked, so FALSE
// stands for an enabled window as well as for a dead handle.
BOOL EnableWindow(HWND handle, BOOL enable) {
  auto window = Live(handle);
  if (!window) return FALSE;
  const BOOL wasDisabled = (window->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  // No change, no message: enabling a window that is already enabled compares true with true and
  // returns here.
  if ((enable != FALSE) == (wasDisabled == FALSE)) return wasDisabled;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    // A disabled window must not keep the focus. It is dropped before WM_ENABLE goes out, so the
    // handler already sees the final state.
    if (Windows().Focus() == handle) Windows().SetFocus(nullptr);
  }
  window->needsPaint = true;
  Windows().Send(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Looks only at the window's own style bit; a disabled parent does not count.
BOOL IsWindowEnabled(HWND handle) {
  auto window = Live(handle);
  return window && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Any command except SW_HIDE shows the window. The result is the window's own earlier WS_VISIBLE
// bit, whatever its parents' state.
BOOL ShowWindow(HWND handle, int command) {
  auto window = Live(handle);
  if (!window) return FALSE;
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (show != wasVisible) {
    if (show) {
      window->style |= WS_VISIBLE;
    } else {
      window->style &= ~WS_VISIBLE;
    }
    // The style is changed first, so the handler sees the new visibility. Children are invalidated
    // afterwards because they appear or vanish with this window.
    Windows().Send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    window->needsPaint = show;
    for (HWND child : window->children) plat::Invalidate(child);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return Windows().IsVisible(window) ? TRUE : FALSE; }

HWND GetParent(HWND handle) {
  auto window = Live(handle);
  if (!window) return nullptr;
  return window->IsChild() ? window->parent : window->owner;
}

// Searches direct children only, and the first one with the id wins when several share it.
HWND GetDlgItem(HWND dialog, int id) {
  auto window = Live(dialog);
  if (!window) return nullptr;
  for (HWND child : window->children) {
    auto control = Windows().Find(child);
    if (control && static_cast<int>(control->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND handle) {
  auto window = Live(handle);
  return window && window->IsChild() ? static_cast<int>(window->id) : 0;
}

// The point is relative to the parent. Outside it the answer is null; inside it but over no child,
// the answer is the parent itself. Hidden and disabled children count too, and the first hit in
// child order wins.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto window = Live(parent);
  if (!window) return nullptr;
  if (point.x < 0 || point.y < 0 || point.x >= window->Width() || point.y >= window->Height()) {
    return nullptr;
  }
  for (HWND child : window->children) {
    auto control = Windows().Find(child);
    RECT r = control->rect;
    // A combo box's list is never dropped here: the control is its selection field.
    if (control->className == u"ComboBox") r.bottom = r.top + plat::ControlPainter::FieldHeight(*control);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
      return child;
    }
  }
  return parent;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Terminated before the window is looked up, so a dead handle leaves the caller an empty string
  // and not old contents.
  buffer[0] = u'\0';
  if (!Live(window)) return 0;
  return static_cast<int>(
      Windows().Send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (!Live(window)) return 0;
  return static_cast<int>(Windows().Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Live(window)) return FALSE;
  return Windows().Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // Needed here as well, since a missing control returns before GetWindowTextW could clear the
  // buffer.
  if (buffer != nullptr && size > 0) buffer[0] = u'\0';
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : static_cast<UINT>(GetWindowTextW(control, buffer, size));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextW(control, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Zero is also a valid number, so this flag is the caller's only sure sign of success; it stays
  // FALSE on each early return.
  if (translated != nullptr) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return 0;
  const int length = GetWindowTextLengthW(control);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  // Cut to the count actually copied, which drops the terminator and allows for a control that
  // returns less than the length it reported.
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  UINT value = 0;
  if (!ParseItemInt(text, isSigned != FALSE, value)) return 0;
  if (translated != nullptr) *translated = TRUE;
  return value;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  const bool negative = isSigned && static_cast<int32_t>(value) < 0;
  // The subtraction in 64 bits also holds for the lowest int: 0x80000000 gives 2147483648. As an
  // example, 0xFFFFFFFB is written as "-5" when signed and as "4294967291" otherwise.
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<int32_t>(value) : value;
  const std::u16string text = (negative ? u"-" : u"") + Digits(magnitude);
  return SetDlgItemTextW(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : Windows().Send(control, message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  Windows().Send(control, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing control gives 0, the same answer as BST_UNCHECKED.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  auto window = Live(dialog);
  if (!window) return FALSE;
  // Works on a copy of the list, since a handler may add or remove children during the loop.
  // Buttons are picked by id, not by position: with ids 10 to 12 and checkId 11, 10 and 12 are
  // cleared. A checkId outside the range clears them all.
  for (HWND child : std::vector<HWND>(window->children)) {
    const int id = GetDlgCtrlID(child);
    if (id >= firstId && id <= lastId) {
      Windows().Send(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  auto window = Live(dialog);
  if (!window) return nullptr;
  std::vector<HWND> stops;
  for (HWND child : window->children) {
    auto c = Windows().Find(child);
    const DWORD wanted = WS_TABSTOP | WS_VISIBLE;
    // Masking with WS_DISABLED as well makes one comparison demand both wanted bits and refuse
    // disabled controls.
    if ((c->style & (wanted | WS_DISABLED)) == wanted) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), control);
  // A null control, or one that is not a tab stop itself, starts from the matching end of the
  // list.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  const size_t index = static_cast<size_t>(at - stops.begin());
  const size_t count = stops.size();
  // Adding count before subtracting keeps the unsigned index from going below zero: of three
  // stops, the one before 0 is (0 + 2) % 3 = 2. A single stop gives itself.
  return stops[previous ? (index + count - 1) % count : (index + 1) % count];
}

// Where LONG_PTR is wider than LONG, this form keeps just the low 32 bits, so pointers need the
// LongPtr calls.
LONG GetWindowLongW(HWND window, int index) { return GetLongOf<LONG>(window, index); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return SetLongOf<LONG>(window, index, value);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) { return GetLongOf<LONG_PTR>(window, index); }

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return SetLongOf<LONG_PTR>(window, index, value);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!Live(dialog) || rect == nullptr) return FALSE;
  // Each edge is mapped by itself, not the width: 4 horizontal units become 6 and 8 vertical units
  // become 13. The dialog only has to exist; its font plays no part.
  rect->left = MulDivRounded(rect->left, kBaseUnitX, 4);
  rect->right = MulDivRounded(rect->right, kBaseUnitX, 4);
  rect->top = MulDivRounded(rect->top, kBaseUnitY, 8);
  rect->bottom = MulDivRounded(rect->bottom, kBaseUnitY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(kBaseUnitX, kBaseUnitY); }

// The client area is the whole window, with no border or caption taken off, which is why
// ScreenToClient can use the window's own origin.
BOOL GetClientRect(HWND handle, RECT* rect) {
  auto window = Live(handle);
  if (!window || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, window->Width(), window->Height()};
  return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  auto window = Live(handle);
  if (!window || rect == nullptr) return FALSE;
  const POINT origin = Windows().ScreenOrigin(handle);
  *rect = RECT{origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height()};
  return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
  auto window = Live(handle);
  if (!window) return FALSE;
  // The move keeps the old size, and the resize then measures from the new corner. Moving
  // 10,10..50,30 to 0,0 with size 20 by 5 gives 0,0..40,20 and then 0,0..20,5. The insert-after
  // window is ignored.
  if ((flags & SWP_NOMOVE) == 0) {
    window->rect = RECT{x, y, x + window->Width(), y + window->Height()};
  }
  if ((flags & SWP_NOSIZE) == 0) {
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
  }
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(handle, SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(handle, SW_HIDE);
  window->needsPaint = true;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

// The rectangle and the erase flag are ignored: the whole window is invalidated, or each top-level
// window for a null handle.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL) {
  if (handle == nullptr) {
    for (HWND top : Windows().TopLevelWindows()) plat::Invalidate(top);
    return TRUE;
  }
  if (!Live(handle)) return FALSE;
  plat::Invalidate(handle);
  return TRUE;
}

BOOL UpdateWindow(HWND handle) {
  auto window = Live(handle);
  if (!window) return FALSE;
  if (window->needsPaint && Windows().IsVisible(handle)) {
    // Cleared before the send, so a handler that calls UpdateWindow again does not start a second
    // WM_PAINT.
    window->needsPaint = false;
    Windows().Send(handle, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (!Live(window) || point == nullptr) return FALSE;
  const POINT origin = Windows().ScreenOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!Live(window) || point == nullptr) return FALSE;
  const POINT origin = Windows().ScreenOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Cursors are named by ordinal only. No resource is read: the handle is computed from the module
  // and the ordinal, so equal requests compare equal.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // One stable value per module and ordinal.
  const uintptr_t value = (reinterpret_cast<uintptr_t>(instance) << 16) ^
                          (0x7C000000u | reinterpret_cast<uintptr_t>(name));
  return reinterpret_cast<HCURSOR>(value);
}

HCURSOR SetCursor(HCURSOR cursor) { return Windows().SetCursor(cursor); }

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = Windows().CursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Windows().SetCursorPos(POINT{x, y});
  return TRUE;
}

// No help viewer is started; the call is recorded with the manager and reported as done. Only
// these two commands have their data read as a table of pairs; for others it is kept as the plain
// number.
BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  WindowManager::HelpCall call{window, helpFile != nullptr ? helpFile : "", command, data, {}};
  if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) call.pairs = ReadHelpPairs(data);
  Windows().RecordHelp(std::move(call));
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (!ScrollBarOnly(bar)) return 0;
  // The int is sign-extended into wParam and the scroll bar's procedure narrows it back, so a
  // negative position such as -5 survives. The result is the position before the change.
  return static_cast<int>(Windows().Send(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND window, int bar) {
  if (!ScrollBarOnly(bar)) return 0;
  return static_cast<int>(Windows().Send(window, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
  if (!ScrollBarOnly(bar) || !Live(window)) return FALSE;
  Windows().Send(window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!ScrollBarOnly(bar) || info == nullptr) return 0;
  // Unlike SetScrollPos, this answers with the position after the change, already clamped to the
  // new range and page.
  return static_cast<int>(
      Windows().Send(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

// The caller's fMask chooses which fields are filled in; the others keep what they held.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  if (!ScrollBarOnly(bar) || info == nullptr || !Live(window)) return FALSE;
  return Windows().Send(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0 ? TRUE
                                                                                          : FALSE;
}
