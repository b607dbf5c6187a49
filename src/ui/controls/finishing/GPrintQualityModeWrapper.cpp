/*
 * Turns a click on either radio button into a preset applied to the settings, and turns the
 * settings back into the button shown as checked.
 */
#include "ui/controls/finishing/GPrintQualityModeWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {
    {GPrintQualityModeWrapper::kDefault, 310}, {GPrintQualityModeWrapper::kCustom, 312}, {0, 0}};
constexpr uint16_t kCustomIndex = 1;

}  // namespace

GPrintQualityModeWrapper::GPrintQualityModeWrapper(std::unique_ptr<GPrintQualityModeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GPrintQualityModeWrapper::OnCommand() {
  const bool useDefault = IsDlgButtonChecked(DialogWindow(), kDefault) == BST_CHECKED;
  Mode().ApplyPreset(useDefault ? GPrintQualityModeFeature::kBest : GPrintQualityModeFeature::kCustom);
}

void GPrintQualityModeWrapper::ShowValue(int force) {
  if (force == 0 && Mode().HasChanged() == 0) return;
  // The normal preset has no button here, so mode 1 checks Custom just as mode 2 does.
  const bool custom = Mode().GetMode() != GPrintQualityModeFeature::kBest;
  (void)CheckRadioButton(DialogWindow(), kDefault, kCustom, custom ? kCustom : kDefault);
}

void GPrintQualityModeWrapper::UpdateState() {
  SetAvailability(Mode().GetState());
  EnableControl(kCustomIndex, Mode().CustomLocked() == 1 ? 0 : 1);
}
