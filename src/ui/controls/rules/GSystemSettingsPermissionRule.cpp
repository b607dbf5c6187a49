/*
 * Keeps two independent {state, reason} pairs in step with the user's access: any access flag sets
 * the first, while only the kNoPermission bit of the effective flags sets the second.
 */
#include "ui/controls/rules/GSystemSettingsPermissionRule.h"

#include "ui/context/GUIContext.h"
#include "ui/wrappers/GFeature.h"

void GSystemSettingsPermissionRule::Apply(const GChangeList&, int) {
  if (Context()->AccessFlags() != 0) {
    Report(rules::kNoSystemPermission);
  } else {
    ClearState(Pair().state);
  }
  if ((Context()->EffectiveAccessFlags() & GFeature::kNoPermission) != 0) {
    RaiseStateToAtLeast(rules::kQuicksetPermissionPair.state, 1);
    WriteState(rules::kQuicksetPermissionPair.reason, rules::kNoSystemPermission);
  } else {
    ClearState(rules::kQuicksetPermissionPair.state);
  }
}
