#pragma once

#include "ui/controls/rules/GPairRule.h"

// Cleaning support needs the printer's hard disk: without one it is asked about, then
// switched off and made unavailable.
class GReason5113Rule : public GPairRule {
 public:
  explicit GReason5113Rule(GUIContext* context) : GPairRule(context, rules::kCleaningSupportedPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
