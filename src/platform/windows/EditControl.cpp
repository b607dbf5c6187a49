/*
 * Implements an edit control's text, selection, typing limit and notifications on top of the
 * generic window. Proc handles the messages, and both WM_CHAR and UserType go through
 * TypeCharacter, which checks the character and the limit before ReplaceSelection changes the
 * text. The text lives in the Window and the selection in the EditControl, so code that changes
 * one must keep the other in step: selStart may not exceed selEnd, nor selEnd the text length.
 */
#include "platform/windows/EditControl.h"

#include <algorithm>

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

constexpr size_t kLargestLimit = 0x7FFFFFFE;

// Clamps a position to the text. For a length of 5, 3 stays 3, 9 becomes 5 and -1 becomes 5, so a
// selection from 0 to -1 covers the whole text.
size_t Position(WPARAM value, size_t length) {
  const auto signedValue = static_cast<intptr_t>(value);
  return signedValue < 0 ? length : std::min(static_cast<size_t>(signedValue), length);
}

void NotifyChange(HWND handle) {
  SendCommandToParent(handle, EN_UPDATE);
  SendCommandToParent(handle, EN_CHANGE);
}

LRESULT GetSelection(const EditControl& edit, WPARAM startOut, LPARAM endOut) {
  // Either pointer may be null. They receive the full positions, while the packed result caps each
  // at 65535: a selection end of 70000 is stored as 70000 but returned as 65535.
  if (auto* start = reinterpret_cast<DWORD*>(startOut)) *start = static_cast<DWORD>(edit.selStart);
  if (auto* end = reinterpret_cast<DWORD*>(endOut)) *end = static_cast<DWORD>(edit.selEnd);
  return MAKELONG(static_cast<WORD>(std::min<size_t>(edit.selStart, 0xFFFF)),
                  static_cast<WORD>(std::min<size_t>(edit.selEnd, 0xFFFF)));
}

void SetSelection(EditControl& edit, const Window& window, WPARAM start, LPARAM end) {
  const size_t length = window.text.size();
  // A start of -1 drops the selection, leaving the caret at its start; the end is ignored.
  if (static_cast<intptr_t>(start) == -1) {
    edit.selEnd = edit.selStart;
    return;
  }
  size_t from = Position(start, length);
  size_t to = Position(static_cast<WPARAM>(end), length);
  // The ends may come in either order: 4 and 2 select from 2 to 4.
  if (from > to) std::swap(from, to);
  edit.selStart = from;
  edit.selEnd = to;
}

void ReplaceSelection(EditControl& edit, Window& window, const std::u16string& text) {
  // Built afresh rather than replaced in place: the text never overlaps the window's own.
  std::u16string replaced;
  // The subtraction needs an ordered selection inside the text. Replacing 2 to 4 of "abcdef" with
  // "X" gives "abXef" and puts the caret at 3.
  replaced.reserve(window.text.size() - (edit.selEnd - edit.selStart) + text.size());
  replaced.append(window.text, 0, edit.selStart).append(text).append(window.text, edit.selEnd);
  window.text = std::move(replaced);
  edit.selStart += text.size();
  edit.selEnd = edit.selStart;
  window.needsPaint = true;
}

bool Accepts(const Window& window, char16_t c) {
  return (window.style & ES_NUMBER) == 0 || (c >= u'0' && c <= u'9');
}

// One typed character; false when it was refused.
bool TypeCharacter(HWND handle, EditControl& edit, Window& window, char16_t c) {
  if (!Accepts(window, c)) return false;
  // The selected text does not count, as the character replaces it: with a limit of 5, a full text
  // of 5 with 2 selected keeps 3 and accepts one more.
  const size_t kept = window.text.size() - (edit.selEnd - edit.selStart);
  if (kept + 1 > edit.limit) {
    SendCommandToParent(handle, EN_MAXTEXT);
    return false;
  }
  ReplaceSelection(edit, window, std::u16string(1, c));
  // Set before the notification, so a parent that asks with EM_GETMODIFY sees the change.
  edit.modified = true;
  NotifyChange(handle);
  return true;
}

}  // namespace

LRESULT EditControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<EditControl> edit(handle);
  if (!edit) return 0;
  Window& window = edit.window();
  switch (message) {
    case WM_SETTEXT:
      window.text = TextIn(lParam);
      // The old selection could lie beyond the end of the new text.
      edit->selStart = edit->selEnd = 0;
      edit->modified = false;
      window.needsPaint = true;
      if ((window.style & ES_MULTILINE) == 0) NotifyChange(handle);
      return TRUE;
    case EM_GETSEL: return GetSelection(*edit, wParam, lParam);
    case EM_SETSEL: SetSelection(*edit, window, wParam, lParam); return 0;
    case EM_GETMODIFY: return edit->modified ? TRUE : FALSE;
    case EM_SETMODIFY: edit->modified = wParam != 0; return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text already longer is not cut; the limit is checked only
      // as characters are typed.
      edit->limit = wParam == 0 ? kLargestLimit : std::min<size_t>(wParam, kLargestLimit);
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(edit->limit);
    case EM_REPLACESEL:
      ReplaceSelection(*edit, window, TextIn(lParam));
      NotifyChange(handle);
      return 0;
    case EM_SETREADONLY:
      window.style = wParam != 0 ? (window.style | ES_READONLY) : (window.style & ~ES_READONLY);
      return TRUE;
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = edit->background;
      edit->background = static_cast<COLORREF>(lParam);
      return static_cast<LRESULT>(old);
    }
    case WM_CHAR:
      // Read-only stops typing only; WM_SETTEXT and EM_REPLACESEL still change the text.
      if ((window.style & ES_READONLY) == 0) {
        TypeCharacter(handle, *edit, window, static_cast<char16_t>(wParam));
      }
      return 0;
    case WM_SETFOCUS: SendCommandToParent(handle, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: SendCommandToParent(handle, EN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

// Types over the whole text as a user would, and refuses when the control is disabled, hidden or
// read-only. True means that typing was possible, not that each character was accepted: "abc" in
// an ES_NUMBER control leaves the old text and still returns true.
bool EditControl::UserType(HWND handle, const std::u16string& text) {
  ControlRef<EditControl> edit(handle);
  if (!edit || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  Window& window = edit.window();
  if ((window.style & ES_READONLY) != 0) return false;
  edit->selStart = 0;
  edit->selEnd = window.text.size();
  // With nothing to type the loop below does not run, so clearing the text needs its own step.
  if (text.empty() && !window.text.empty()) {
    ReplaceSelection(*edit, window, u"");
    edit->modified = true;
    NotifyChange(handle);
  }
  for (char16_t c : text) TypeCharacter(handle, *edit, window, c);
  return true;
}

// Names only what differs from a fresh control, such as "modified limit=20"; empty when nothing
// does.
std::u16string EditControl::DumpState() const {
  std::u16string state = modified ? u"modified" : u"";
  if (limit != kDefaultLimit) {
    if (!state.empty()) state += u' ';
    const std::string digits = std::to_string(limit);
    state += u"limit=" + std::u16string(digits.begin(), digits.end());
  }
  return state;
}

}  // namespace plat
