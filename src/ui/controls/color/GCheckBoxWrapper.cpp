/*
 * Translates between a check box and two values chosen by whoever creates it. A stored value that
 * matches neither shows as unchecked and is kept until a click replaces it, so showing never
 * alters the setting.
 */
#include "ui/controls/color/GCheckBoxWrapper.h"

#include "platform/windows/User32.h"

GCheckBoxWrapper::GCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* helpMap,
                                   int16_t checkedValue, int16_t uncheckedValue)
    : GControlWrapper(std::move(feature), helpMap), checked_(checkedValue), unchecked_(uncheckedValue) {}

void GCheckBoxWrapper::ShowValue(int force) {
  if (force == 0 && Value().HasChanged() == 0) return;
  (void)CheckDlgButton(DialogWindow(), ControlId(0), Value().GetValue() == checked_ ? BST_CHECKED : BST_UNCHECKED);
}

void GCheckBoxWrapper::OnCommand() {
  const bool checked = IsDlgButtonChecked(DialogWindow(), ControlId(0)) == BST_CHECKED;
  (void)Value().SetValue(checked ? checked_ : unchecked_);
}
