/*
 * Turns the automatic configuration setting into two notices, one through the rule's own pair and
 * one through the bidirectional pair. The base class clears only the first, so Reset clears the
 * second here.
 */
#include "ui/controls/rules/GAutoConfigurationRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {
constexpr int16_t kSetFromPrinter = 2;
}  // namespace

void GAutoConfigurationRule::Reset() {
  GPairRule::Reset();
  ClearState(rules::kBidirectionalPair.state);
  ClearState(rules::kBidirectionalPair.reason);
}

void GAutoConfigurationRule::Apply(const GChangeList&, int) {
  GAttributeView state = Context()->StateView();
  (void)state.AddValue(0, Pair().state);
  const int16_t configuration = Setting(attr::kAutoConfigState);
  if (configuration == kSetFromPrinter) WriteReason(rules::kSetFromPrinter);
  if (configuration != 0) {
    (void)state.AddValue(0, rules::kBidirectionalPair.state);
  } else {
    // Reached for the value 0 alone; with 2, the set-from-printer reason is written instead.
    RaiseStateToAtLeast(rules::kBidirectionalPair.state, 1);
    WriteState(rules::kBidirectionalPair.reason, rules::kNoBidirectional);
  }
}
