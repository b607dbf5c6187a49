/*
 * Keeps a snapshot of a multiple-selection list box: UpdateSelection has to run again after the
 * selection changes, or SelectedIndex answers from the old one.
 */
#include "ui/wrappers/GMultiSelectList.h"

#include "platform/windows/User32.h"
#include "ui/wrappers/ListItemText.h"

int16_t GMultiSelectList::UpdateSelection() {
  const LRESULT count = SendDlgItemMessageW(dialog_, id_, LB_GETSELCOUNT, 0, 0);
  // LB_ERR (-1) counts as no selection; otherwise the buffer gets its size here because
  // LB_GETSELITEMS writes into it.
  selected_.assign(count > 0 ? static_cast<size_t>(count) : 0, 0);
  if (selected_.empty()) return 0;
  const LRESULT filled = SendDlgItemMessageW(dialog_, id_, LB_GETSELITEMS, static_cast<WPARAM>(selected_.size()),
                                             reinterpret_cast<LPARAM>(selected_.data()));
  selected_.resize(filled > 0 ? static_cast<size_t>(filled) : 0);
  return static_cast<int16_t>(selected_.size());
}

int16_t GMultiSelectList::SelectedIndex(int16_t i) const {
  return i >= 0 && static_cast<size_t>(i) < selected_.size() ? static_cast<int16_t>(selected_[i]) : -1;
}

int GMultiSelectList::ItemText(int16_t index, OLWString& out) const {
  return ui::ListItemText(dialog_, id_, index, out) ? 1 : 0;
}
