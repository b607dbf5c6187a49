/*
 * Builds on the state that GSystemSettingsPermissionRule writes, so it must run after that rule in
 * a round; if the state cannot be read, it reports nothing.
 */
#include "ui/controls/rules/GWatermarkPermissionRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

void GWatermarkPermissionRule::Apply(const GChangeList&, int) {
  int denied = 0;
  if (Context()->StateView().GetValue(rules::kSystemSettingsPair.state, &denied) == 0) return;
  const bool restricted = denied != 0 || Context()->AccessBit3() != 0;
  if (restricted && Setting(attr::kWatermarkItem1126) == 0) Report(rules::kNoWatermarkPermission);
}
