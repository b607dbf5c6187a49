/*
 * Answers list box messages from the control's ItemList and plays the user's clicks and keys on
 * the same items. Proc finds the control's state and hands the larger messages to helpers, which
 * check the window style to see whether the message suits a single or a multiple selection list.
 * The selection lives in flags on the items, while the caret is moved only by UserSelect, where
 * arrow keys and double clicks end up too. Messages that add, remove or select items set
 * needsPaint, and WM_PAINT clears it and has the parent draw owner-drawn items.
 */
#include "platform/windows/ListBoxControl.h"

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

// Extended lists count as multiple too: both styles accept LB_SETSEL and refuse LB_SETCURSEL and
// LB_SELECTSTRING.
bool IsMultiple(const Window& window) {
  return (window.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// An owner-drawn list without LBS_HASSTRINGS keeps no texts; what the caller adds to it are plain
// values.
bool ListHasStrings(const Window& window) {
  return (window.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0 ||
         (window.style & LBS_HASSTRINGS) != 0;
}

// An index that no item has, such as -1, clears the whole selection.
void SelectOnly(ItemList& items, int index) {
  for (int i = 0; i < items.Count(); ++i) items.At(i).selected = i == index;
}

// Without strings the lParam is a value and must not be read as a text pointer, so the item gets
// an empty text and the value becomes its data. LBS_SORT matters only when appending:
// LB_INSERTSTRING puts the item at the given index even in a sorted list.
LRESULT AddListItem(ItemList& items, const Window& window, int index, LPARAM lParam, bool append) {
  const bool strings = ListHasStrings(window);
  const std::u16string text = strings ? TextIn(lParam) : std::u16string();
  const int at = append ? items.Add(text, strings && (window.style & LBS_SORT) != 0)
                        : items.Insert(index, text);
  if (at < 0) return LB_ERR;
  if (!strings) items.At(at).data = static_cast<ULONG_PTR>(lParam);
  return at;
}

LRESULT SetSel(ItemList& items, const Window& window, bool select, int index) {
  if (!IsMultiple(window)) return LB_ERR;
  // Index -1 addresses all items at once and succeeds on an empty list too.
  if (index == -1) {
    for (int i = 0; i < items.Count(); ++i) items.At(i).selected = select;
    return LB_OKAY;
  }
  if (!items.IsValid(index)) return LB_ERR;
  items.At(index).selected = select;
  return LB_OKAY;
}

LRESULT SetListCurSel(ItemList& items, const Window& window, int index) {
  if (IsMultiple(window)) return LB_ERR;
  // Clearing the selection answers LB_ERR just as a bad index does, so the answer alone does not
  // tell a caller whether the selection changed.
  if (index == -1) {
    SelectOnly(items, -1);
    return LB_ERR;
  }
  if (!items.IsValid(index)) return LB_ERR;
  SelectOnly(items, index);
  return index;
}

LRESULT GetSelItems(const ItemList& items, const Window& window, WPARAM capacity, LPARAM out) {
  if (!IsMultiple(window)) return LB_ERR;
  auto* indices = reinterpret_cast<int*>(out);
  LRESULT count = 0;
  // The capacity bounds what is written: with items 1, 3 and 4 selected and room for two, the
  // buffer gets 1 and 3 and the answer is 2. With a null buffer the items are only counted, up to
  // the same bound.
  for (int i = 0; i < items.Count() && static_cast<WPARAM>(count) < capacity; ++i) {
    if (items.At(i).selected) {
      if (indices != nullptr) indices[count] = i;
      ++count;
    }
  }
  return count;
}

LRESULT SelCount(const ItemList& items, const Window& window) {
  if (!IsMultiple(window)) return LB_ERR;
  LRESULT count = 0;
  for (int i = 0; i < items.Count(); ++i) count += items.At(i).selected ? 1 : 0;
  return count;
}

LRESULT SelectListString(ItemList& items, const Window& window, WPARAM start, LPARAM text) {
  if (IsMultiple(window)) return LB_ERR;
  const int found = items.Find(static_cast<int>(start), TextIn(text), false);
  // When no text matches, the old selection stays as it was.
  if (found >= 0) SelectOnly(items, found);
  return found < 0 ? LB_ERR : found;
}

void PaintItems(HWND handle, const Window& window, const ItemList& items) {
  if ((window.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0) return;
  const bool focused = Current<WindowManager>().Focus() == handle;
  // An item is drawn when its top edge lies inside the window, even if its bottom is cut off: at a
  // height of 30 the tops 0, 13 and 26 qualify, so three items are sent.
  for (int i = 0; i < items.Count() && i * ListBoxControl::kItemHeight < window.Height(); ++i) {
    UINT state = items.At(i).selected ? ODS_SELECTED : 0;
    if ((window.style & WS_DISABLED) != 0) state |= ODS_DISABLED;
    if (focused && items.At(i).selected) state |= ODS_FOCUS;
    const LONG top = i * ListBoxControl::kItemHeight;
    DRAWITEMSTRUCT item{ODT_LISTBOX,    static_cast<UINT>(window.id), static_cast<UINT>(i),
                        ODA_DRAWENTIRE, state,                        handle,
                        nullptr,        RECT{0, top, window.Width(), top + ListBoxControl::kItemHeight},
                        items.At(i).data};
    SendOwnerDraw(window.parent, item);
  }
}

// An arrow key: the owner may take it (WM_VKEYTOITEM with LBS_WANTKEYBOARDINPUT:
// -2 done, -1 the list's own action, else the item to select); the list's own action
// moves the selection by one.
void KeyDown(HWND handle, const Window& window, const ListBoxControl& list, UINT key) {
  // Minus one stands for the list's own action, so a list that does not ask its owner goes
  // straight to the arrow handling below.
  int target = -1;
  if ((window.style & LBS_WANTKEYBOARDINPUT) != 0) {
    const LRESULT answer = Current<WindowManager>().Send(
        window.parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(list.caret)),
        reinterpret_cast<LPARAM>(handle));
    if (answer == -2) return;
    target = static_cast<int>(answer);
  }
  // With nothing selected in a single-selection list, FirstSelected gives -1, so Down picks item 0
  // while Up gives -2, which IsValid refuses. The same check stops the selection at both ends of
  // the list and ignores keys other than the two arrows, whose target stays negative.
  if (target < 0) {
    const int current = IsMultiple(window) ? list.caret : list.items.FirstSelected();
    if (key == VK_DOWN) target = current + 1;
    if (key == VK_UP) target = current - 1;
  }
  // A key on a disabled or hidden list selects nothing.
  if (list.items.IsValid(target)) static_cast<void>(ListBoxControl::UserSelect(handle, target, false));
}

}  // namespace

LRESULT ListBoxControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<ListBoxControl> list(handle);
  if (!list) return 0;
  Window& window = list.window();
  ItemList& items = list->items;
  // The WPARAM is unsigned, so an index of -1 arrives as a huge value; the casts turn it back into
  // a negative int, which the helpers and IsValid rely on.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (message) {
    case LB_ADDSTRING: window.needsPaint = true; return AddListItem(items, window, 0, lParam, true);
    case LB_INSERTSTRING:
      window.needsPaint = true;
      return AddListItem(items, window, index, lParam, false);
    case LB_DELETESTRING:
      window.needsPaint = true;
      // A successful removal answers the number of items left, not the removed index.
      return items.Remove(index) ? items.Count() : LB_ERR;
    case LB_RESETCONTENT: items.Clear(); window.needsPaint = true; return 0;
    case LB_SETSEL:
      window.needsPaint = true;
      return SetSel(items, window, wParam != 0, static_cast<int>(lParam));
    case LB_SETCURSEL: window.needsPaint = true; return SetListCurSel(items, window, index);
    case LB_GETSEL: return items.IsValid(index) ? (items.At(index).selected ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
      // A multiple list answers the caret, which is 0 until the user picks an item, so the answer
      // does not mean that the item is selected.
      if (IsMultiple(window)) return items.Count() == 0 ? LB_ERR : list->caret;
      return items.FirstSelected() < 0 ? LB_ERR : items.FirstSelected();
    case LB_GETTEXT:
      if (!items.IsValid(index)) return LB_ERR;
      // The message carries no buffer size, so the size passed is the text plus its terminator,
      // and the caller must provide that much room: LB_GETTEXTLEN plus one.
      return CopyTextOut(items.At(index).text, reinterpret_cast<LPWSTR>(lParam),
                         items.At(index).text.size() + 1);
    case LB_GETTEXTLEN:
      return items.IsValid(index) ? static_cast<LRESULT>(items.At(index).text.size()) : LB_ERR;
    case LB_GETCOUNT: return items.Count();
    case LB_SELECTSTRING: window.needsPaint = true; return SelectListString(items, window, wParam, lParam);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return items.Find(index, TextIn(lParam), message == LB_FINDSTRINGEXACT);
    case LB_GETSELCOUNT: return SelCount(items, window);
    case LB_GETSELITEMS: return GetSelItems(items, window, wParam, lParam);
    case LB_GETHORIZONTALEXTENT: return list->horizontalExtent;
    case LB_SETHORIZONTALEXTENT: list->horizontalExtent = index; return 0;
    case LB_GETITEMDATA:
      return items.IsValid(index) ? static_cast<LRESULT>(items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!items.IsValid(index)) return LB_ERR;
      items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if ((window.style & LBS_NOTIFY) != 0) {
        SendCommandToParent(handle, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      }
      return 0;
    // The flag is cleared before drawing, so a change made while the items are drawn sets it again
    // and is not lost.
    case WM_PAINT: window.needsPaint = false; PaintItems(handle, window, items); return 0;
    case WM_KEYDOWN: KeyDown(handle, window, *list, static_cast<UINT>(wParam)); return 0;
    // Claims the arrow keys and characters for the list, which a dialog would otherwise use for
    // moving between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool ListBoxControl::UserSelect(HWND handle, int index, bool add) {
  ControlRef<ListBoxControl> list(handle);
  if (!list || !IsWindowEnabled(handle) || !IsWindowVisible(handle)) return false;
  Window& window = list.window();
  ItemList& items = list->items;
  if (!items.IsValid(index)) return false;
  if ((window.style & LBS_MULTIPLESEL) != 0 || ((window.style & LBS_EXTENDEDSEL) != 0 && add)) {
    items.At(index).selected = !items.At(index).selected;
  } else {
    SelectOnly(items, index);
  }
  list->caret = index;
  window.needsPaint = true;
  // Selection and caret are already updated here, so an owner that queries the list while handling
  // LBN_SELCHANGE sees the new state. The notification goes out even when the clicked item was
  // selected before.
  if ((window.style & LBS_NOTIFY) != 0) SendCommandToParent(handle, LBN_SELCHANGE);
  return true;
}

// The first click is played through UserSelect, so the owner gets LBN_SELCHANGE before LBN_DBLCLK,
// and an LBS_MULTIPLESEL list toggles the item once.
bool ListBoxControl::UserDoubleClick(HWND handle, int index) {
  if (!UserSelect(handle, index, false)) return false;
  // The window is looked up afresh because the owner may have destroyed it while handling
  // LBN_SELCHANGE.
  auto window = Current<WindowManager>().Find(handle);
  if (window && (window->style & LBS_NOTIFY) != 0) SendCommandToParent(handle, LBN_DBLCLK);
  return true;
}

}  // namespace plat
