#pragma once

#include "ui/controls/rules/GPairRule.h"

// Job storage needs at least 64 MB of printer memory and a hard disk.
class GJobStorageMemoryRule : public GPairRule {
 public:
  explicit GJobStorageMemoryRule(GUIContext* context) : GPairRule(context, rules::kJobStorageMemoryPair) {}
  void Apply(const GChangeList& changes, int force) override;
};
