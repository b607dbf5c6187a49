/*
 * Switches cleaning off and disables it while a required finishing item is missing.
 */
#include "ui/controls/rules/GReason5154Rule.h"

#include "model/attributes/AttributeIds.h"

// Item 611 is read once here, so later passes follow only item 579.
GReason5154Rule::GReason5154Rule(GUIContext* context)
    : GPairRule(context, rules::kCleaningPair), finishingItem611_(DeviceValue(attr::kFinishingItem611)) {}

void GReason5154Rule::Apply(const GChangeList&, int) {
  if (finishingItem611_ != 0 && Setting(attr::kFinishingItem579) == 0) {
    RaiseStateToAtLeast(Pair().state, 1);
    SetSetting(attr::kCleaning, 0);
    WriteReason(rules::kNeedsFinishingItem);
  } else {
    WriteReason(rules::kNoReason);
  }
}
