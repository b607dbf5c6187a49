#pragma once

#include "ui/controls/rules/GPairRule.h"

// Print Document On (Effects tab): unavailable with several pages per sheet, TrueType as
// bitmaps, booklet printing or scaling; always on for a paper outside the custom size
// limits.
class GPrintDocumentOnRule : public GPairRule {
 public:
  explicit GPrintDocumentOnRule(GUIContext* context) : GPairRule(context, rules::kPrintDocumentOnPair) {}
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t FindReason() const;
};
