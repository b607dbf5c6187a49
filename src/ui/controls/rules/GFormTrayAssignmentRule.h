#pragma once

#include "ui/controls/rules/GPairRule.h"

// More Configuration: paper types cannot be listed among the sources while forms are
// assigned to trays.
class GFormTrayAssignmentRule : public GPairRule {
 public:
  explicit GFormTrayAssignmentRule(GUIContext* context) : GPairRule(context, rules::kFormTrayAssignmentPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
