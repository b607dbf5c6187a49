#pragma once

#include "platform/windows/ControlState.h"
#include "platform/windows/ItemList.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// The tab control ("SysTabControl32"): a strip of captioned tabs, one of them current.
// Each tab keeps its text and its item data (TCIF_PARAM). Messages notify nobody; the
// user's click on a tab asks the parent with TCN_SELCHANGING (a non-zero answer keeps
// the current tab), then makes it current and sends TCN_SELCHANGE.
class TabControl : public ControlState {
 public:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // False for a disabled or hidden control, a bad index or a refused change.
  [[nodiscard]] static bool UserSelect(HWND window, int index);

  std::u16string DumpState() const override;
  std::vector<std::u16string> DumpItems() const override { return tabs.DumpLines(); }

  int Current() const;

  // The tabs; the current one is the only item marked selected.
  ItemList tabs;
};

}  // namespace plat
