/*
 * Runs a modal dialog on a button click and, after OK, has the mode feature save the settings as
 * the custom preset if their mode is custom. The wrapper owns the dialog, which may be null;
 * clicks are then ignored.
 */
#include "ui/controls/finishing/GPrintQualityDetailsWrapper.h"

#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GPrintQualityDetailsWrapper::kButton, 321}, {0, 0}};

}  // namespace

GPrintQualityDetailsWrapper::GPrintQualityDetailsWrapper(std::unique_ptr<GPrintQualityModeFeature> feature,
                                                         std::unique_ptr<GModalDialog> dialog)
    : GControlWrapper(std::move(feature), kHelpMap), dialog_(std::move(dialog)) {}

int GPrintQualityDetailsWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton || HIWORD(wParam) != BN_CLICKED || !dialog_) return 0;
  constexpr int kUndoOnCancel = 1;
  if (dialog_->DoModal(DialogWindow(), kUndoOnCancel) != IDOK) return 0;
  // The mode is worked out after the dialog has closed, so choices that equal the Best or Normal
  // preset leave the custom preset as it was.
  if (Mode().GetMode() == GPrintQualityModeFeature::kCustom) Mode().SaveCustomPreset();
  return 1;
}

void GPrintQualityDetailsWrapper::UpdateState() { SetAvailability(dialog_ ? GFeature::kAvailable : GFeature::kDisabled); }
