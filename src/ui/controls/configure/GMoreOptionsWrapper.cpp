/*
 * Opens an owned modal dialog when its button is clicked and puts the focus back on that button
 * once the dialog has closed, however it ended.
 */
#include "ui/controls/configure/GMoreOptionsWrapper.h"

#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kMoreOptionsHelp[] = {{GMoreOptionsWrapper::kButton, 6180}, {0, 0}};

}  // namespace

GMoreOptionsWrapper::GMoreOptionsWrapper(std::unique_ptr<GFeature> feature, std::unique_ptr<GModalDialog> dialog)
    : GControlWrapper(std::move(feature), kMoreOptionsHelp), dialog_(std::move(dialog)) {}

int GMoreOptionsWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton || HIWORD(wParam) != BN_CLICKED) return 0;
  constexpr int kUndoOnCancel = 1;
  const INT_PTR result = dialog_->DoModal(DialogWindow(), kUndoOnCancel);
  (void)SetFocus(GetDlgItem(DialogWindow(), kButton));
  // Any result other than OK gives 0, the same answer as for a message that is not handled here.
  return result == IDOK ? 1 : 0;
}
