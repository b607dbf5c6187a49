/*
 * Reads an item with two messages, first the length and then the text; out changes only when both
 * succeed.
 */
#include "ui/wrappers/ListItemText.h"

#include <vector>

#include "platform/windows/User32.h"

namespace ui {

bool ListItemText(HWND dialog, uint16_t controlId, int16_t index, OLWString& out) {
  const LRESULT length = SendDlgItemMessageW(dialog, controlId, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return false;
  // One more than the length, as LB_GETTEXT also writes the terminating null.
  std::vector<char16_t> text(static_cast<size_t>(length) + 1);
  if (SendDlgItemMessageW(dialog, controlId, LB_GETTEXT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(text.data())) == LB_ERR) {
    return false;
  }
  out = OLWString(text.data(), static_cast<uint32_t>(length));
  return true;
}

}  // namespace ui
