/*
 * Reports one reason at most: several pages per sheet comes before booklet printing, and that
 * before Print Document On.
 */
#include "ui/controls/rules/GScalingRule.h"

void GScalingRule::Apply(const GChangeList&, int) {
  if (HasSeveralPagesPerSheet()) {
    Report(rules::kNeedsOnePagePerSheet);
  } else if (IsBooklet()) {
    Report(rules::kNeedsNoBooklet);
  } else if (IsFittedToOtherSize()) {
    Report(rules::kNeedsNoPrintDocumentOn);
  }
}
