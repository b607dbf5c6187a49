#pragma once

#include "ui/controls/rules/GPairRule.h"

// A user without permission to save system settings: the Paper tab's custom sizes and
// the watermarks (first pair), and the quick sets' Save and Delete on every page
// (second pair, unless the sheet lets users keep their own quick sets).
class GSystemSettingsPermissionRule : public GPairRule {
 public:
  explicit GSystemSettingsPermissionRule(GUIContext* context) : GPairRule(context, rules::kSystemSettingsPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
