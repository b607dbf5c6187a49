/*
 * Implements the ComboBox window class: an item list, its selection and, except in a drop-down
 * list, an edit text kept in the window's text. Proc serves the program's messages through the
 * helpers above it, which change the state without notifying the parent. UserSelect and UserType
 * act for the user and send the notifications, in an order that decides what the parent's handlers
 * can read at each point. Owner-drawn combos ask the parent to measure at creation and to draw
 * when painted.
 */
#include "platform/windows/ComboBoxControl.h"

#include <algorithm>

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

constexpr LONG kItemHeight = 13;

// The two low bits hold a number, not separate flags: simple is 1, drop-down 2 and drop-down list
// 3. Testing a single bit would confuse them.
bool IsDropDownList(const Window& window) { return (window.style & 3) == CBS_DROPDOWNLIST; }

bool IsOwnerDrawn(const Window& window) {
  return (window.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// An owner-drawn combo without CBS_HASSTRINGS keeps no text: the lParam of an added item is its
// data and must not be read as a string.
bool HasStrings(const Window& window) {
  return !IsOwnerDrawn(window) || (window.style & CBS_HASSTRINGS) != 0;
}

// Selects the item (or nothing for -1); the edit field follows unless told not to.
void Select(ItemList& items, Window& window, int index, bool updateText) {
  // Visits every item, so at most one stays selected and FirstSelected can stand for the
  // selection. An index of -1 matches none and clears it.
  for (int i = 0; i < items.Count(); ++i) items.At(i).selected = i == index;
  if (updateText && !IsDropDownList(window)) {
    window.text = items.IsValid(index) ? items.At(index).text : std::u16string();
  }
  window.needsPaint = true;
}

LRESULT AddItem(ItemList& items, const Window& window, int index, LPARAM lParam, bool append) {
  const bool strings = HasStrings(window);
  const std::u16string text = strings ? TextIn(lParam) : std::u16string();
  // Sorting applies to appended items alone; an inserted one keeps the position asked for even
  // with CBS_SORT. The index is ignored when appending.
  const int at = append ? items.Add(text, strings && (window.style & CBS_SORT) != 0)
                        : items.Insert(index, text);
  if (at < 0) return CB_ERR;
  if (!strings) items.At(at).data = static_cast<ULONG_PTR>(lParam);
  return at;
}

LRESULT SetCurSel(ItemList& items, Window& window, int index) {
  if (index != -1 && !items.IsValid(index)) return CB_ERR;
  Select(items, window, index, true);
  // Clearing the selection succeeds but still answers CB_ERR, as on Windows, so callers cannot
  // tell it from a bad index by the result.
  return index == -1 ? CB_ERR : index;
}

LRESULT SelectString(ItemList& items, Window& window, WPARAM start, LPARAM text) {
  // The last argument asks for the same inexact match as CB_FINDSTRING. When nothing is found the
  // selection and text stay as they were.
  const int found = items.Find(static_cast<int>(static_cast<intptr_t>(start)), TextIn(text), false);
  if (found < 0) return CB_ERR;
  Select(items, window, found, true);
  return found;
}

std::u16string DisplayedText(const ItemList& items, const Window& window) {
  // Select leaves the window text of a drop-down list alone, so its text is taken from the
  // selected item. WM_GETTEXT and WM_GETTEXTLENGTH both come here and therefore agree.
  if (!IsDropDownList(window)) return window.text;
  const int selected = items.FirstSelected();
  return selected < 0 ? std::u16string() : items.At(selected).text;
}

void MeasureItems(const Window& window) {
  // Item -1 stands for the selection field and 0 for the list's items. The parent gets a pointer
  // to a local struct, valid just while the message is being handled.
  for (UINT itemId : {static_cast<UINT>(-1), 0u}) {
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(window.id), itemId,
                              static_cast<UINT>(window.Width()), kItemHeight, 0};
    Current<WindowManager>().Send(window.parent, WM_MEASUREITEM, static_cast<WPARAM>(window.id),
                                  reinterpret_cast<LPARAM>(&measure));
  }
}

void PaintSelectionField(HWND handle, const Window& window, const ItemList& items) {
  if (!IsOwnerDrawn(window)) return;
  const int selected = items.FirstSelected();
  UINT state = ODS_COMBOBOXEDIT;
  if ((window.style & WS_DISABLED) != 0) state |= ODS_DISABLED;
  // The field of a focused combo is drawn as selected too.
  if (Current<WindowManager>().Focus() == handle) state |= ODS_FOCUS | ODS_SELECTED;
  // With no selection the item id is -1 converted to UINT and the item data is 0. The height is
  // capped at 13 + 6 = 19: a window 200 high gives 19, one 15 high gives 15.
  DRAWITEMSTRUCT item{ODT_COMBOBOX,
                      static_cast<UINT>(window.id),
                      static_cast<UINT>(selected),
                      ODA_DRAWENTIRE,
                      state,
                      handle,
                      nullptr,
                      RECT{0, 0, window.Width(), std::min(window.Height(), kItemHeight + 6)},
                      selected < 0 ? 0 : items.At(selected).data};
  SendOwnerDraw(window.parent, item);
}

}  // namespace

LRESULT ComboBoxControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<ComboBoxControl> combo(handle);
  if (!combo) return 0;
  Window& window = combo.window();
  ItemList& items = combo->items;
  combo->dropDownList = IsDropDownList(window);
  // Going through intptr_t keeps the sign, so a wParam of -1 arrives as index -1, meaning no item.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (message) {
    case WM_CREATE:
      if (IsOwnerDrawn(window)) MeasureItems(window);
      return 0;
    case CB_ADDSTRING: return AddItem(items, window, 0, lParam, true);
    case CB_INSERTSTRING: return AddItem(items, window, index, lParam, false);
    // Answers the number of items left: deleting one of three gives 2.
    case CB_DELETESTRING: return items.Remove(index) ? items.Count() : CB_ERR;
    case CB_RESETCONTENT:
      items.Clear();
      window.text.clear();
      window.needsPaint = true;
      return CB_OKAY;
    case CB_SETCURSEL: return SetCurSel(items, window, index);
    case CB_GETCURSEL: return items.FirstSelected() < 0 ? CB_ERR : items.FirstSelected();
    case CB_GETLBTEXT:
      if (!items.IsValid(index)) return CB_ERR;
      // The message carries no buffer size, so the text's full length plus its NUL is taken as the
      // room. The caller must size the buffer with CB_GETLBTEXTLEN plus one.
      return CopyTextOut(items.At(index).text, reinterpret_cast<LPWSTR>(lParam),
                         items.At(index).text.size() + 1);
    case CB_GETLBTEXTLEN:
      return items.IsValid(index) ? static_cast<LRESULT>(items.At(index).text.size()) : CB_ERR;
    case CB_GETCOUNT: return items.Count();
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return items.Find(index, TextIn(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: return SelectString(items, window, wParam, lParam);
    case CB_GETITEMDATA:
      return items.IsValid(index) ? static_cast<LRESULT>(items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!items.IsValid(index)) return CB_ERR;
      items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    case CB_LIMITTEXT:
      if (IsDropDownList(window)) return CB_ERR;
      // Zero stands for the largest limit. The limit binds UserType but not WM_SETTEXT.
      combo->editLimit = wParam == 0 ? 0x7FFFFFFE : wParam;
      return TRUE;
    case CB_GETDROPPEDWIDTH: return combo->droppedWidth;
    case CB_SETDROPPEDWIDTH:
      // The list is not made narrower than the combo: for a window 100 wide, 60 gives 100 and 150
      // gives 150.
      combo->droppedWidth = std::max(index, static_cast<int>(window.Width()));
      return combo->droppedWidth;
    case WM_SETTEXT:
      if (IsDropDownList(window)) {
        // A drop-down list has no free text, so setting its text selects the item that matches
        // exactly. Without a match the selection stays and the answer is CB_ERR.
        const int found = items.Find(-1, TextIn(lParam), true);
        if (found < 0) return CB_ERR;
        Select(items, window, found, false);
        return TRUE;
      }
      window.text = TextIn(lParam);
      window.needsPaint = true;
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(DisplayedText(items, window), reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(DisplayedText(items, window).size());
    case WM_SETFOCUS: SendCommandToParent(handle, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: SendCommandToParent(handle, CBN_KILLFOCUS); return 0;
    // The flag is cleared before the parent draws, so a change the parent makes meanwhile, such as
    // CB_SETCURSEL, can set it again.
    case WM_PAINT: window.needsPaint = false; PaintSelectionField(handle, window, items); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool ComboBoxControl::UserSelect(HWND handle, int index) {
  ControlRef<ComboBoxControl> combo(handle);
  if (!combo || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  if (!combo->items.IsValid(index)) return false;
  SendCommandToParent(handle, CBN_DROPDOWN);
  // The edit text is held back here. With "old" in the field and "new" picked, a CBN_SELCHANGE
  // handler gets the new index from CB_GETCURSEL but still reads "old" from WM_GETTEXT.
  Select(combo->items, combo.window(), index, false);
  SendCommandToParent(handle, CBN_SELENDOK);
  SendCommandToParent(handle, CBN_CLOSEUP);
  SendCommandToParent(handle, CBN_SELCHANGE);
  // The index is checked again because the parent's handlers may have removed items during the
  // notifications.
  if (combo->items.IsValid(index) && !IsDropDownList(combo.window())) {
    combo.window().text = combo->items.At(index).text;
  }
  return true;
}

bool ComboBoxControl::UserType(HWND handle, const std::u16string& text) {
  ControlRef<ComboBoxControl> combo(handle);
  if (!combo || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  Window& window = combo.window();
  if (IsDropDownList(window)) return false;
  // Stores the text before notifying, so handlers of both notifications read the new text.
  const auto typed = [&](std::u16string next) {
    window.text = std::move(next);
    window.needsPaint = true;
    SendCommandToParent(handle, CBN_EDITUPDATE);
    SendCommandToParent(handle, CBN_EDITCHANGE);
  };
  // Typing nothing over existing text counts as one edit that empties it; over an empty field it
  // notifies nobody.
  if (text.empty() && !window.text.empty()) typed(u"");
  std::u16string entered;
  // Each character replaces the field with the whole prefix typed so far. Typing "ab" over "x"
  // shows "a" and then "ab", with a pair of notifications for each. The prefix is kept apart from
  // the window text, so a handler's change to the field is overwritten by the next character.
  for (char16_t c : text) {
    if (entered.size() + 1 > combo->editLimit) break;
    entered += c;
    typed(entered);
  }
  return true;
}

std::u16string ComboBoxControl::DumpState() const {
  const int selected = items.FirstSelected();
  if (selected < 0) return u"no selection";
  const std::string digits = std::to_string(selected);
  // Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
  return u"selection=" + std::u16string(digits.begin(), digits.end());
}

}  // namespace plat
