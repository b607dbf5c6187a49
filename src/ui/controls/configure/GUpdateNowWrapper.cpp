/*
 * Starts the update on a click of the button and turns a failure status into a message box.
 * Availability works separately, through UpdateState, which asks the feature each time.
 */
#include "ui/controls/configure/GUpdateNowWrapper.h"

#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kUpdateNowHelp[] = {{GUpdateNowWrapper::kButton, 605}, {0, 0}};

}  // namespace

GUpdateNowWrapper::GUpdateNowWrapper(std::unique_ptr<GUpdateNowFeature> feature)
    : GControlWrapper(std::move(feature), kUpdateNowHelp) {}

int GUpdateNowWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kButton || HIWORD(wParam) != BN_CLICKED) return 0;
  (void)SetFocus(GetDlgItem(DialogWindow(), kButton));
  const int16_t status = UpdateNow().Update();
  // The message counts as handled only when the update worked; a failure is reported and returns
  // 0.
  if (status == 0) return 1;
  ReportFailure(status);
  return 0;
}

// Status 8 has a text of its own, and other failures share the general one.
void GUpdateNowWrapper::ReportFailure(int16_t status) const {
  OLWString text;
  OLWString caption;
  (void)LoadResString(status == GUpdateNowFeature::kUnknownModel ? kWrongModelText : kFailedText, text);
  (void)LoadResString(kCaption, caption);
  (void)ShowMessage(DialogWindow(), text, caption, MB_ICONHAND);
}

void GUpdateNowWrapper::UpdateState() {
  SetAvailability(GFeature::kAvailable);
  // Enabling comes after the fixed availability, so the feature's answer decides whether the
  // button can be pressed.
  EnableAll(UpdateNow().IsAvailable() ? 1 : 0);
}
