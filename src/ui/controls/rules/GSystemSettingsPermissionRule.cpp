#include "ui/controls/rules/GSystemSettingsPermissionRule.h"

#include "ui/context/GUIContext.h"

namespace {
constexpr int kNoPermission = 1;
}  // namespace

void GSystemSettingsPermissionRule::Apply(const GChangeList&, int) {
  if (Context()->AccessFlags() != 0) {
    Report(rules::kNoSystemPermission);
  } else {
    ClearState(Pair().state);
  }
  if ((Context()->EffectiveAccessFlags() & kNoPermission) != 0) {
    RaiseStateToAtLeast(rules::kQuicksetPermissionPair.state, 1);
    WriteState(rules::kQuicksetPermissionPair.reason, rules::kNoSystemPermission);
  } else {
    ClearState(rules::kQuicksetPermissionPair.state);
  }
}
