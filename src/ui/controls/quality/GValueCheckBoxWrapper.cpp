/*
 * Ties one check box to one settings value: the value sets the tick, and a command writes 1 or 0
 * back.
 */
#include "ui/controls/quality/GValueCheckBoxWrapper.h"

#include <array>

#include "platform/windows/User32.h"

// The base copies the map, so a temporary serves.
GValueCheckBoxWrapper::GValueCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, int controlId, int32_t helpId)
    : GControlWrapper(std::move(feature), std::array<GControlHelpEntry, 2>{{{controlId, helpId}, {0, 0}}}.data()) {}

void GValueCheckBoxWrapper::ShowValue(int force) {
  // An unforced call redraws only after a change; a forced one always does.
  if (force == 0 && Value().HasChanged() == 0) return;
  (void)CheckDlgButton(DialogWindow(), ControlId(0), Value().GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void GValueCheckBoxWrapper::OnCommand() {
  (void)Value().SetValue(IsDlgButtonChecked(DialogWindow(), ControlId(0)) == BST_CHECKED ? 1 : 0);
}

void GValueCheckBoxWrapper::UpdateState() { SetAvailability(Value().GetState()); }
