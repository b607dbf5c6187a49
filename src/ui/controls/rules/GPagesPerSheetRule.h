#pragma once

#include "ui/controls/rules/GPairRule.h"

class GDialog;

// Pages per Sheet (Finishing tab): unavailable with scaling, booklet printing or Print
// Document On. It also lays out the rows of the Finishing page's Document Options frame
// (the output accessory makes the two-sided row taller).
class GPagesPerSheetRule : public GPairRule {
 public:
  // The page is the Finishing page; it outlives the rule's use of it (the pages go
  // before the context that owns the rule).
  GPagesPerSheetRule(GUIContext* context, GDialog* finishingPage)
      : GPairRule(context, rules::kPagesPerSheetPair), page_(finishingPage) {}
  void Apply(const GChangeList& changes, int force) override;

 private:
  void LayOut() const;

  GDialog* page_;
};
