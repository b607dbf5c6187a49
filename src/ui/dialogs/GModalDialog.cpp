/*
 * Ends a modal dialog on its closing commands and leaves other messages to GDialog; the static
 * procedure finds the object through the helpers of ModalRun.
 */
#include "ui/dialogs/GModalDialog.h"

#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "ui/dialogs/ModalRun.h"

bool GModalDialog::IsClosingCommand(WORD id) { return id == IDOK || id == IDCANCEL || id == IDCLOSE; }

INT_PTR GModalDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  if (message != WM_COMMAND || !IsClosingCommand(id)) return GDialog::DialogProc(message, wParam, lParam);
  if (id == IDOK && !WrappersLetOkClose()) return 0;
  // The button's wrapper acts before the dialog ends, while its window still exists. A closing
  // command can come without such a button, as Escape sends IDCANCEL, and then just ends the
  // dialog.
  if (GetDlgItem(Window(), id) != nullptr) (void)RouteById(id, message, wParam, lParam);
  (void)EndDialog(Window(), id);
  return 0;
}

INT_PTR GModalDialog::DoModal(HWND owner, int undo) { return ui::RunModal(*this, owner, undo, &ModalDlgProc); }

INT_PTR GModalDialog::ModalDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = static_cast<GModalDialog*>(ui::ModalObject(window, message, lParam));
  if (dialog == nullptr) return 0;
  const INT_PTR result = dialog->DialogProc(message, wParam, lParam);
  ui::ForgetModalObjectAfter(window, message);
  return result;
}
