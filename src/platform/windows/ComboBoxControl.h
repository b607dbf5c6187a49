#pragma once

#include <string>

#include "platform/windows/ControlState.h"
#include "platform/windows/ItemList.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The "ComboBox" class: drop-down lists, drop-downs with an edit field (sorted or
// not), owner-drawn combos. The window text is the edit field's text, or for a
// drop-down list the selected item's text. Messages notify nobody: WM_SETTEXT sends no
// CBN_EDITCHANGE and CB_SETCURSEL no CBN_SELCHANGE.
class ComboBoxControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The user drops the list and picks item `index`: CBN_DROPDOWN, CBN_SELENDOK,
  // CBN_CLOSEUP, then CBN_SELCHANGE; the edit field shows the item's text only after
  // CBN_SELCHANGE, as on Windows.
  [[nodiscard]] static bool UserSelect(HWND window, int index);
  // The user types over the edit field of a drop-down: CBN_EDITUPDATE and
  // CBN_EDITCHANGE for every character kept. False for a drop-down list.
  [[nodiscard]] static bool UserType(HWND window, const std::u16string& text);

  std::u16string DumpState() const override;
  std::vector<std::u16string> DumpItems() const override { return items.DumpLines(); }

  ItemList items;
  int droppedWidth = 0;
  size_t editLimit = 30000;
  bool dropDownList = false;
};

}  // namespace plat
