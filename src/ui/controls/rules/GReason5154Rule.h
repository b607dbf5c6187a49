#pragma once

#include "ui/controls/rules/GPairRule.h"

// Cleaning needs finishing item 579 on a printer that has item 611.
class GReason5154Rule : public GPairRule {
 public:
  explicit GReason5154Rule(GUIContext* context);
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t finishingItem611_;  // the printer's, read once
};
