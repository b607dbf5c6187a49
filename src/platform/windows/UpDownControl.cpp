#include "platform/windows/UpDownControl.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

int Low(const UpDownControl& control) { return std::min(control.lower, control.upper); }
int High(const UpDownControl& control) { return std::max(control.lower, control.upper); }

std::u16string Formatted(int value, bool thousands) {
  std::string digits = std::to_string(value < 0 ? -int64_t{value} : int64_t{value});
  if (thousands) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
      digits.insert(static_cast<size_t>(at), 1, ',');
    }
  }
  if (value < 0) digits.insert(digits.begin(), '-');
  return std::u16string(digits.begin(), digits.end());
}

// The buddy's number (thousands separators allowed); false when it holds none.
bool ReadBuddy(const UpDownControl& control, int& value) {
  auto buddy = Current<WindowManager>().Find(control.buddy);
  if (!buddy) return false;
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control.buddy)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control.buddy, text.data(),
                                                 static_cast<int>(text.size()))));
  int64_t number = 0;
  bool negative = false;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'-' && i == 0) {
      negative = true;
    } else if (c >= u'0' && c <= u'9') {
      number = number * 10 + (c - u'0');
      any = true;
      if (number > 0x7FFFFFFF) return false;
    } else if (c != u',') {
      return false;
    }
  }
  if (!any) return false;
  value = static_cast<int>(negative ? -number : number);
  return true;
}

void WriteBuddy(HWND handle, const UpDownControl& control) {
  auto window = Current<WindowManager>().Find(handle);
  if (!window || (window->style & UDS_SETBUDDYINT) == 0 || control.buddy == nullptr) return;
  const std::u16string text = Formatted(control.position, (window->style & UDS_NOTHOUSANDS) == 0);
  SetWindowTextW(control.buddy, text.c_str());
}

bool SyncFromBuddy(HWND handle, UpDownControl& control) {
  auto window = Current<WindowManager>().Find(handle);
  if (!window || (window->style & UDS_SETBUDDYINT) == 0 || control.buddy == nullptr) return true;
  int value = 0;
  if (!ReadBuddy(control, value) || value < Low(control) || value > High(control)) return false;
  control.position = value;
  return true;
}

LRESULT SetPosition(HWND handle, UpDownControl& control, int position) {
  const int old = control.position;
  control.position = std::clamp(position, Low(control), High(control));
  WriteBuddy(handle, control);
  return old;
}

HWND PreviousSibling(const Window& window) {
  auto parent = Current<WindowManager>().Find(window.parent);
  if (!parent) return nullptr;
  auto at = std::find(parent->children.begin(), parent->children.end(), window.handle);
  return at == parent->children.begin() || at == parent->children.end() ? nullptr : *(at - 1);
}

int Stepped(const UpDownControl& control, const Window& window, int delta) {
  const int64_t next = int64_t{control.position} + delta;
  if (next >= Low(control) && next <= High(control)) return static_cast<int>(next);
  if ((window.style & UDS_WRAP) == 0) return next < Low(control) ? Low(control) : High(control);
  return next < Low(control) ? High(control) : Low(control);
}


UINT ScrollMessage(const Window& window) { return (window.style & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL; }

// One click of the up arrow (or the down one): the buddy's number is read, the parent may
// cancel the click or change its step (UDN_DELTAPOS), then the control moves, writes its
// buddy and tells the parent where it is.
void ClickArrow(HWND handle, const Window& window, UpDownControl& control, bool up) {
  auto& windows = Current<WindowManager>();
  SyncFromBuddy(handle, control);
  const int towardUpper = control.upper >= control.lower ? 1 : -1;
  NMUPDOWN change{{handle, static_cast<UINT_PTR>(window.id), UDN_DELTAPOS}, control.position,
                  up ? towardUpper : -towardUpper};
  if (windows.Send(window.parent, WM_NOTIFY, static_cast<WPARAM>(window.id), reinterpret_cast<LPARAM>(&change)) != 0) {
    return;
  }
  control.position = Stepped(control, window, change.iDelta);
  WriteBuddy(handle, control);
  windows.Send(window.parent, ScrollMessage(window), MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(control.position)),
               reinterpret_cast<LPARAM>(handle));
}

// What the user sees of the control: its position and its buddy's text.
struct SpinView {
  int position = 0;
  std::u16string buddyText;
  auto operator<=>(const SpinView&) const = default;
};

SpinView Look(HWND handle, UpDownControl& control) {
  SyncFromBuddy(handle, control);
  SpinView view{control.position, {}};
  if (control.buddy != nullptr) {
    view.buddyText.resize(static_cast<size_t>(GetWindowTextLengthW(control.buddy)) + 1);
    view.buddyText.resize(static_cast<size_t>(
        GetWindowTextW(control.buddy, view.buddyText.data(), static_cast<int>(view.buddyText.size()))));
  }
  return view;
}

// The buddy shows the position, and that is the end of the range the arrow moves toward:
// the next click could only stay there or, where the parent turns it round, go back to
// the other end. A control whose parent keeps the number (its position shown nowhere)
// says nothing of where its number stands.
bool ShowsEnd(const Window& window, const UpDownControl& control, const SpinView& view, bool up) {
  if ((window.style & UDS_WRAP) != 0 || (window.style & UDS_SETBUDDYINT) == 0) return false;
  int shown = 0;
  return ReadBuddy(control, shown) && shown == view.position && view.position == (up ? control.upper : control.lower);
}

// The number the user reads beside the control: its position where the buddy shows it,
// else the buddy's own text when that is a decimal number ("4.39" or "4,39"), as pages
// that keep the number themselves write it; none otherwise.
std::optional<double> ShownNumber(const Window& window, const SpinView& view) {
  if ((window.style & UDS_SETBUDDYINT) != 0) return view.position;
  std::string text(view.buddyText.size(), '\0');
  std::transform(view.buddyText.begin(), view.buddyText.end(), text.begin(), [](char16_t c) {
    return c == u',' ? '.' : c < 0x80 ? static_cast<char>(c) : '\x7F';
  });
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// A click that took the shown number against the direction asked went round from the end
// of the control's numbers to the other end, as a page may turn it. A control that wraps
// by itself (UDS_WRAP) has no end to stop at.
bool TurnedRound(const Window& window, const SpinView& before, const SpinView& after, bool up) {
  if ((window.style & UDS_WRAP) != 0) return false;
  const std::optional<double> from = ShownNumber(window, before);
  const std::optional<double> to = ShownNumber(window, after);
  return from && to && (up ? *to < *from : *to > *from);
}

// Whether a turn of the number round would show: then the run ends at the next turn, and
// a view seen again (after a first click that turned round) is no reason to skip turns.
bool ShowsTurns(const Window& window, const SpinView& view) {
  return (window.style & UDS_WRAP) == 0 && ShownNumber(window, view).has_value();
}

}  // namespace

LRESULT UpDownControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<UpDownControl> control(handle);
  if (!control) return 0;
  switch (message) {
    case WM_CREATE:
      if ((control.window().style & UDS_AUTOBUDDY) != 0) {
        control->buddy = PreviousSibling(control.window());
      }
      return 0;
    case UDM_SETRANGE:
      control->upper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      control->lower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(control->upper), static_cast<WORD>(control->lower));
    case UDM_SETRANGE32:
      control->lower = static_cast<int>(static_cast<intptr_t>(wParam));
      control->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (auto* low = reinterpret_cast<int*>(wParam)) *low = control->lower;
      if (auto* high = reinterpret_cast<int*>(lParam)) *high = control->upper;
      return 0;
    case UDM_SETPOS:
      return SetPosition(handle, *control, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    case UDM_SETPOS32: return SetPosition(handle, *control, static_cast<int>(lParam));
    case UDM_GETPOS: {
      const bool valid = SyncFromBuddy(handle, *control);
      return MAKELONG(static_cast<WORD>(control->position), valid ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool valid = SyncFromBuddy(handle, *control);
      if (auto* error = reinterpret_cast<BOOL*>(lParam)) *error = valid ? FALSE : TRUE;
      return control->position;
    }
    case UDM_SETBUDDY: {
      const HWND old = control->buddy;
      control->buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(control->buddy);
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool UpDownControl::UserSpin(HWND handle, int steps) {
  ControlRef<UpDownControl> control(handle);
  if (!control || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  if (steps == 0) return true;  // no click asked
  const Window& window = control.window();
  const bool up = steps > 0;
  // The clicks asked for, counted without overflow for the lowest int.
  uint64_t left = up ? static_cast<uint64_t>(steps) : static_cast<uint64_t>(-int64_t{steps});
  // What the user saw before each click of the run, with the clicks then left.
  std::map<SpinView, uint64_t> seen;
  SpinView shown = Look(handle, *control);
  for (bool first = true; left > 0; first = false) {
    seen.emplace(shown, left);
    ClickArrow(handle, window, *control, up);
    --left;
    const SpinView after = Look(handle, *control);
    if (after == shown || ShowsEnd(window, *control, after, up)) break;
    // Past the first click, a number turned round means the end was just passed: the user
    // clicks back once, which turns it round again, to the end in the direction asked.
    if (!first && TurnedRound(window, shown, after, up)) {
      ClickArrow(handle, window, *control, !up);
      break;
    }
    if (const auto earlier = seen.find(after); earlier != seen.end() && !ShowsTurns(window, after)) {
      // Round to a view seen before: each whole turn more would end where it began.
      left %= earlier->second - left;
      seen.clear();
    }
    shown = after;
  }
  Current<WindowManager>().Send(window.parent, ScrollMessage(window),
                                MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(control->position)),
                                reinterpret_cast<LPARAM>(handle));
  return true;
}

std::u16string UpDownControl::DumpState() const {
  const std::string text = "pos=" + std::to_string(position) + " range=" + std::to_string(lower) +
                           ".." + std::to_string(upper);
  return std::u16string(text.begin(), text.end());
}

}  // namespace plat
