/*
 * Runs a modal dialog within the page's change bookkeeping and links its window to its object
 * through the window's user slot.
 */
#include "ui/dialogs/ModalRun.h"

#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/dialogs/GDialog.h"

namespace ui {

INT_PTR RunModal(GDialog& dialog, HWND owner, int undo, DLGPROC procedure) {
  GUIContext& context = *dialog.Context();
  const HWND savedOwner = context.OwnerWindow();
  context.PropagateChanges(0);
  int openChanges = 0;
  // The depth is counted so that it can be rebuilt: two open changes are closed here and begun
  // twice after the dialog.
  while (context.ChangeDepth() > 0) {
    (void)context.EndChange();
    ++openChanges;
  }
  if (undo == 1) context.PushChangeSet();
  EnableWindow(owner, FALSE);
  const INT_PTR result = DialogBoxParamW(context.ResourceModule(), MAKEINTRESOURCEW(dialog.DialogId()), owner,
                                         procedure, reinterpret_cast<LPARAM>(&dialog));
  EnableWindow(owner, TRUE);
  // Just IDCANCEL rolls back; any other result, IDCLOSE included, keeps the changes. The set is
  // popped before the page's changes are begun again, so the two nest cleanly.
  if (undo == 1) context.PopChangeSet(result == IDCANCEL ? 1 : 0);
  for (int i = 0; i < openChanges; ++i) context.BeginChange(savedOwner);
  (void)context.SetDirty(1);
  return result;
}

GDialog* ModalObject(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG && lParam != 0) {
    auto* dialog = reinterpret_cast<GDialog*>(lParam);
    dialog->SetWindow(window);
    (void)SetWindowLongPtrW(window, DWL_USER, lParam);
  }
  return reinterpret_cast<GDialog*>(GetWindowLongPtrW(window, DWL_USER));
}

void ForgetModalObjectAfter(HWND window, UINT message) {
  if (message == WM_DESTROY) (void)SetWindowLongPtrW(window, DWL_USER, 0);
}

}  // namespace ui
