#include "ui/controls/rules/GSettingMirrorRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

void GSettingMirrorRule::Apply(const GChangeList& changes, int force) {
  if (!Touches(changes, force, {attr::kOptionalPaperSources})) return;
  int installed = 0;
  if (Context()->SettingsView().GetValue(attr::kTray1Installed, &installed) == 0) return;
  SetSetting(attr::kOptionalTrayCount, static_cast<int16_t>(installed));
  (void)Context()->ReloadTrayBinMaps();
}
