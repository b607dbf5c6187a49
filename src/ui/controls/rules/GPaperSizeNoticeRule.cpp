/*
 * Reports the notice only while Print Document On is on, the paper tab's page value is 0 and the
 * sizes differ.
 */
#include "ui/controls/rules/GPaperSizeNoticeRule.h"

#include "model/attributes/AttributeIds.h"

void GPaperSizeNoticeRule::Apply(const GChangeList&, int) {
  const bool showsFirstPage = StateValue(rules::kPaperTabPage) == 0;
  if (IsFittedToOtherSize() && showsFirstPage &&
      Setting(attr::kPaperSize) != Setting(attr::kTargetSizeChoice)) {
    Report(rules::kPrintedOnOtherSize);
  }
}
