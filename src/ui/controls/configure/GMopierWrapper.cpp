/*
 * Connects the mopier's check box to its feature. A click goes through OnCommand, which writes the
 * mopier and collation together, while UpdateState withdraws the mopier when its requirements are
 * no longer met.
 */
#include "ui/controls/configure/GMopierWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kMopierHelp[] = {{GMopierWrapper::kBox, 609}, {0, 0}};

}  // namespace

GMopierWrapper::GMopierWrapper(std::unique_ptr<GMopierFeature> feature) : GControlWrapper(std::move(feature), kMopierHelp) {}

int GMopierWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != kBox || HIWORD(wParam) != BN_CLICKED) return 0;
  OnCommand();
  return 1;
}

void GMopierWrapper::ShowValue(int force) {
  if (force == 0 && Mopier().HasChanged() == 0) return;
  (void)CheckDlgButton(DialogWindow(), kBox, Mopier().GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void GMopierWrapper::OnCommand() { Mopier().SetEnabled(IsDlgButtonChecked(DialogWindow(), kBox) == BST_CHECKED); }

void GMopierWrapper::UpdateState() {
  const int16_t state = Mopier().GetState();
  // ShowValue may skip an unchanged value, so the box is cleared here directly. The write uses
  // SetValue and not SetEnabled, which would also write the collation setting.
  if (state == GFeature::kDisabled) {
    (void)Mopier().SetValue(0);
    (void)CheckDlgButton(DialogWindow(), kBox, BST_UNCHECKED);
  }
  SetAvailability(state);
}
