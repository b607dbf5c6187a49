#include "ui/controls/rules/GSettingMirrorRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {
// An optional paper source chosen in the Configure tab's list is one accessory: its
// configuration with one tray. More (two 500-sheet trays) come only from the printer's
// own report (Update Now), which sets the count itself.
constexpr int16_t kOneAccessory = 1;
}  // namespace

// Only another optional paper source brings the tray count along: a propagation that
// merely refreshes the sheet (its first show, OK without a change) leaves the printer's
// stored options as they are, and only lays them over the model again. Tray1Installed is
// the configuration of Tray 1 (sheet by sheet or 100 sheets), not a count of optional
// trays, so it is never copied into the count.
void GSettingMirrorRule::Apply(const GChangeList& changes, int force) {
  if (!Touches(changes, force, {attr::kOptionalPaperSources})) return;
  if (Context()->SettingsView().Exists(attr::kOptionalTrayCount) == 0) return;
  if (Contains(changes, attr::kOptionalPaperSources)) SetSetting(attr::kOptionalTrayCount, kOneAccessory);
  (void)Context()->ReloadTrayBinMaps();
}
