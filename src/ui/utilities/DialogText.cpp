/*
 * Reads the control's text back and writes only on a difference.
 */
#include "ui/utilities/DialogText.h"

#include <string>
#include <string_view>

#include "platform/windows/User32.h"

void SetDlgItemTextIfChanged(HWND dialog, int controlId, LPCWSTR text) {
  const std::u16string_view wanted = text != nullptr ? std::u16string_view(text) : std::u16string_view();
  HWND control = GetDlgItem(dialog, controlId);
  if (control == nullptr) return;
  // One place more than the reported length holds the terminator; the resize then drops it and
  // anything not filled.
  std::u16string current(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  current.resize(static_cast<size_t>(GetWindowTextW(control, current.data(), static_cast<int>(current.size()))));
  if (current != wanted) SetDlgItemTextW(dialog, controlId, text != nullptr ? text : u"");
}
