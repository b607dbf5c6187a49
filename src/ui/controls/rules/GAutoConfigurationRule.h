#pragma once

#include "ui/controls/rules/GPairRule.h"

// The Configure tab's notices about automatic configuration: the options were set from
// the printer, or they cannot be because the printer does not answer.
class GAutoConfigurationRule : public GPairRule {
 public:
  explicit GAutoConfigurationRule(GUIContext* context) : GPairRule(context, rules::kAutoConfigurationPair) {}
  // Clears both pairs.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;
};
