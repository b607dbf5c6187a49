#include "ui/controls/rules/GSettingMirrorRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

// Only another optional paper source brings the tray count along: a propagation that
// merely refreshes the sheet (its first show, OK without a change) leaves the printer's
// stored options as they are, and only lays them over the model again.
void GSettingMirrorRule::Apply(const GChangeList& changes, int force) {
  if (!Touches(changes, force, {attr::kOptionalPaperSources})) return;
  int installed = 0;
  if (Context()->SettingsView().GetValue(attr::kTray1Installed, &installed) == 0) return;
  if (Contains(changes, attr::kOptionalPaperSources)) {
    SetSetting(attr::kOptionalTrayCount, static_cast<int16_t>(installed));
  }
  (void)Context()->ReloadTrayBinMaps();
}
