#pragma once

#include "ui/controls/rules/GPairRule.h"

// A different first page or back cover on the Paper tab: a page fed from the same tray
// as another takes that page's paper type, and the tip says why.
class GSourceTrayConflictRule : public GPairRule {
 public:
  explicit GSourceTrayConflictRule(GUIContext* context) : GPairRule(context, rules::kSourceTrayPair) {}
  // Clears the state only.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t CheckBackCover();
  int16_t CheckOtherPages();
};
