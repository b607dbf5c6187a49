/*
 * Runs the owned dialog modally when its button is clicked and reports whether the user confirmed
 * it.
 */
#include "ui/controls/color/GColorOptionsButtonWrapper.h"

#include "platform/system/MessageBox.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GColorOptionsButtonWrapper::kButton, 1207}, {0, 0}};

}  // namespace

GColorOptionsButtonWrapper::GColorOptionsButtonWrapper(std::unique_ptr<GFeature> feature,
                                                       std::unique_ptr<GModalDialog> dialog)
    : GControlWrapper(std::move(feature), kHelpMap), dialog_(std::move(dialog)) {}

int GColorOptionsButtonWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  // Other notifications of the same button, such as focus changes, also arrive as WM_COMMAND, so
  // the notification code is checked too.
  if (message != WM_COMMAND || LOWORD(wParam) != kButton || HIWORD(wParam) != BN_CLICKED) return 0;
  constexpr int kUndoOnCancel = 1;
  return dialog_->DoModal(DialogWindow(), kUndoOnCancel) == IDOK ? 1 : 0;
}
