#pragma once

#include "ui/controls/rules/GPairRule.h"

// Watermark Details: a user who may not save system settings cannot change the shared
// watermarks.
class GWatermarkPermissionRule : public GPairRule {
 public:
  explicit GWatermarkPermissionRule(GUIContext* context) : GPairRule(context, rules::kWatermarkPermissionPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
