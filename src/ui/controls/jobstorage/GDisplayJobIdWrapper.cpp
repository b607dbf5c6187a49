/*
 * Ties one check box to its feature: the storage mode enables it, the value 1 ticks it, and a
 * command writes 1 or 0 back.
 */
#include "ui/controls/jobstorage/GDisplayJobIdWrapper.h"

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GDisplayJobIdWrapper::kCheckBox, 0}, {0, 0}};

}  // namespace

GDisplayJobIdWrapper::GDisplayJobIdWrapper(std::unique_ptr<GDisplayJobIdFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GDisplayJobIdWrapper::ShowValue(int) {
  // The 0 is the check box's position in kHelpMap, not its control id.
  EnableControl(0, Display().GetSettingValue(attr::kJobRetentionModeChoice) != 0 ? 1 : 0);
  (void)CheckDlgButton(DialogWindow(), kCheckBox, Display().GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void GDisplayJobIdWrapper::OnCommand() {
  (void)Display().SetValue(IsDlgButtonChecked(DialogWindow(), kCheckBox) == BST_CHECKED ? 1 : 0);
}
