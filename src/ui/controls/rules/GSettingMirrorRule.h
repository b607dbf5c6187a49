#pragma once

#include "ui/context/GConstraintRule.h"

// When the optional paper sources change, the count of optional trays becomes one
// accessory and the tray and bin maps are loaded again.
class GSettingMirrorRule : public GConstraintRule {
 public:
  explicit GSettingMirrorRule(GUIContext* context) : GConstraintRule(context) {}
  void Apply(const GChangeList& changes, int force) override;
};
