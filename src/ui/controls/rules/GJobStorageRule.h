#pragma once

#include "ui/context/GConstraintRule.h"

// Job storage follows the printer's hard disk: with a disk it is as available as the
// defaults say; without one a job is no longer kept.
class GJobStorageRule : public GConstraintRule {
 public:
  explicit GJobStorageRule(GUIContext* context) : GConstraintRule(context) {}
  void Apply(const GChangeList& changes, int force) override;
};
