/*
 * Ties a check box to a stored choice that depends on the collation unit. A click writes the box's
 * state to the choice, and showing the value copies the choice back to the box. The collation unit
 * is read afresh each time, so no copy of it can go stale.
 */
#include "ui/controls/configure/GIgnoreCollationWrapper.h"

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kIgnoreCollationHelp[] = {{GIgnoreCollationWrapper::kBox, 307}, {0, 0}};

}  // namespace

GIgnoreCollationWrapper::GIgnoreCollationWrapper(std::unique_ptr<GValueFeature> feature)
    : GControlWrapper(std::move(feature), kIgnoreCollationHelp) {}

bool GIgnoreCollationWrapper::HasMopier() const { return Choice().GetSettingValue(attr::kCollationUnit) == 1; }

int GIgnoreCollationWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kBox || HIWORD(wParam) != BN_CLICKED) return 0;
  OnCommand();
  return 1;
}

void GIgnoreCollationWrapper::ShowValue(int) {
  // The choice is cleared before it is read for the tick, so the box and the setting agree. This
  // runs on each call, whatever the force argument says.
  if (!HasMopier()) (void)Choice().SetValue(0);
  (void)CheckDlgButton(DialogWindow(), kBox, Choice().GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void GIgnoreCollationWrapper::OnCommand() {
  (void)Choice().SetValue(IsDlgButtonChecked(DialogWindow(), kBox) == BST_CHECKED ? 1 : 0);
}

void GIgnoreCollationWrapper::UpdateState() {
  SetAvailability(HasMopier() ? Choice().GetState() : GFeature::kDisabled);
}
