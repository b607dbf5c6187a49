/*
 * Runs a tab strip whose only record of the current tab is the selected mark on the items
 * themselves. Proc serves the program's tab messages and sends the parent no notification for
 * them, while UserSelect plays a click and wraps the change in two notifications. Both move the
 * mark through MakeCurrent, which leaves at most one tab marked. Deleting the current tab leaves
 * none, which Current reports as -1.
 */
#include "platform/windows/TabControl.h"

#include <string>

#include "platform/windows/ControlSupport.h"
#include "platform/windows/User32.h"

namespace plat {

namespace {

// The header lives in this stack frame, so the parent may use it only while it handles the
// message. Without a parent the answer is 0, which UserSelect takes as consent.
LRESULT NotifyParent(HWND handle, UINT code) {
  auto window = Current<WindowManager>().Find(handle);
  if (!window || window->parent == nullptr) return 0;
  NMHDR header{handle, static_cast<UINT_PTR>(window->id), code};
  return Current<WindowManager>().Send(window->parent, WM_NOTIFY, static_cast<WPARAM>(window->id),
                                       reinterpret_cast<LPARAM>(&header));
}

// An index that matches no tab, such as -1, clears every mark.
void MakeCurrent(ItemList& tabs, int index) {
  for (int i = 0; i < tabs.Count(); ++i) tabs.At(i).selected = i == index;
}

// Copies what the record asks for into the tab.
void Store(ItemList::Item& tab, const TCITEMW& item) {
  if ((item.mask & TCIF_TEXT) != 0) tab.text = TextIn(reinterpret_cast<LPARAM>(item.pszText));
  if ((item.mask & TCIF_PARAM) != 0) tab.data = static_cast<ULONG_PTR>(item.lParam);
}

// An index at or past the end is passed on as -1: with three tabs, 7 becomes -1 and 1 stays 1. If
// no tab was current beforehand, tab 0 becomes current, wherever the new one went.
LRESULT Insert(TabControl& control, int index, const TCITEMW* item) {
  if (item == nullptr || index < 0) return -1;
  const int current = control.Current();
  const int at = control.tabs.Insert(index >= control.tabs.Count() ? -1 : index, {});
  Store(control.tabs.At(at), *item);
  control.tabs.At(at).selected = false;
  if (current < 0) MakeCurrent(control.tabs, 0);
  return at;
}

LRESULT Read(const TabControl& control, int index, TCITEMW* item) {
  if (item == nullptr || !control.tabs.IsValid(index)) return FALSE;
  const ItemList::Item& tab = control.tabs.At(index);
  // A negative size would turn into a huge size_t in the cast below, so it is stopped here.
  if ((item->mask & TCIF_TEXT) != 0 && item->cchTextMax > 0) {
    CopyTextOut(tab.text, item->pszText, static_cast<size_t>(item->cchTextMax));
  }
  if ((item->mask & TCIF_PARAM) != 0) item->lParam = static_cast<LPARAM>(tab.data);
  return TRUE;
}

}  // namespace

int TabControl::Current() const {
  for (int i = 0; i < tabs.Count(); ++i) {
    if (tabs.At(i).selected) return i;
  }
  return -1;
}

LRESULT TabControl::Proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlRef<TabControl> control(handle);
  if (!control) return 0;
  const int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETITEMCOUNT: return control->tabs.Count();
    case TCM_INSERTITEMW:
      Invalidate(handle);
      return Insert(*control, index, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_SETITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (item == nullptr || !control->tabs.IsValid(index)) return FALSE;
      Store(control->tabs.At(index), *item);
      Invalidate(handle);
      return TRUE;
    }
    case TCM_GETITEMW: return Read(*control, index, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_DELETEITEM: {
      // Asked before Remove, because the mark goes away with the tab.
      const bool wasCurrent = control->Current() == index;
      if (!control->tabs.Remove(index)) return FALSE;
      if (wasCurrent) MakeCurrent(control->tabs, -1);
      Invalidate(handle);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      control->tabs.Clear();
      Invalidate(handle);
      return TRUE;
    case TCM_GETCURSEL: return control->Current();
    case TCM_SETCURSEL: {
      const int previous = control->Current();
      // The answer -1 has two meanings: a bad index, which changes nothing, or a valid change when
      // no tab was current before.
      if (!control->tabs.IsValid(index)) return -1;
      MakeCurrent(control->tabs, index);
      Invalidate(handle);
      return previous;
    }
    case WM_PAINT: control.window().needsPaint = false; return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

bool TabControl::UserSelect(HWND handle, int index) {
  ControlRef<TabControl> control(handle);
  if (!control || !IsWindowEnabled(handle) || !IsWindowVisible(handle) || !control->tabs.IsValid(index)) {
    return false;
  }
  if (index == control->Current()) return true;
  // The old tab is still current during TCN_SELCHANGING and the new one already is during
  // TCN_SELCHANGE, so a parent that asks the control for its current tab gets the matching answer
  // each time.
  if (NotifyParent(handle, TCN_SELCHANGING) != 0) return false;
  MakeCurrent(control->tabs, index);
  Invalidate(handle);
  NotifyParent(handle, TCN_SELCHANGE);
  return true;
}

std::u16string TabControl::DumpState() const {
  const std::string text = "tab=" + std::to_string(Current());
  return std::u16string(text.begin(), text.end());
}

}  // namespace plat
