/*
 * Opens the custom size dialog with the current paper size selected first, and disables the button
 * last, so the rule state cannot enable it again.
 */
#include "ui/controls/paper/GCustomPaperButtonWrapper.h"

int GCustomPaperButtonWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton) return 0;
  Custom().SelectForEditing(Custom().GetValue());
  (void)dialog_->DoModal(DialogWindow(), 0);
  return 1;
}

void GCustomPaperButtonWrapper::UpdateState() {
  SetAvailability(Custom().GetState());
  if (!Custom().CanDefine()) EnableControl(0, 0);
}
