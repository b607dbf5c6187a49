#pragma once

#include "ui/controls/rules/GPairRule.h"

// A notice beside the paper size (not a conflict): the document is formatted for the
// paper size but printed on the one Print Document On names.
class GPaperSizeNoticeRule : public GPairRule {
 public:
  explicit GPaperSizeNoticeRule(GUIContext* context) : GPairRule(context, rules::kPaperSizeNoticePair) {}
  void Apply(const GChangeList& changes, int force) override;
};
