#pragma once

#include "ui/controls/rules/GPairRule.h"

// % of Normal Size (Effects tab): unavailable with several pages per sheet, booklet
// printing or Print Document On.
class GScalingRule : public GPairRule {
 public:
  explicit GScalingRule(GUIContext* context) : GPairRule(context, rules::kScalingPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
