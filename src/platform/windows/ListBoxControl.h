#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/ItemList.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "ListBox" class: single selection, sorted, multiple (LBS_MULTIPLESEL) and
// extended (LBS_EXTENDEDSEL) selection, owner-drawn items. Selection messages notify
// nobody; the user's clicks and arrow keys send LBN_SELCHANGE (and LBN_DBLCLK) when
// the list has LBS_NOTIFY. With LBS_WANTKEYBOARDINPUT the owner sees every key first
// (WM_VKEYTOITEM).
class ListBoxControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user clicks item `index`: a single-selection list selects it; a multiple-
  // selection list toggles it; an extended list selects it alone, or toggles it when
  // `add` (the control key held). False for a disabled or hidden list or a bad index.
  [[nodiscard]] static bool UserSelect(HWND window, int index, bool add);
  [[nodiscard]] static bool UserDoubleClick(HWND window, int index);

  std::vector<std::u16string> DumpItems() const override { return items.DumpLines(); }

  ItemList items;
  int caret = 0;
  int horizontalExtent = 0;

  static constexpr LONG kItemHeight = 13;
};

}  // namespace plat
