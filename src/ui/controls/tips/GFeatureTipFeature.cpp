/*
 * Turns a stored {state, reason} pair into shown or hidden, reading both values afresh on each
 * call.
 */
#include "ui/controls/tips/GFeatureTipFeature.h"

#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

int16_t GFeatureTipFeature::StateValue(int32_t id) const {
  int value = 0;
  (void)Context()->StateView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

int16_t GFeatureTipFeature::Reason() const { return StateValue(reasonId_); }

int16_t GFeatureTipFeature::GetState() {
  if ((GetAccessFlags() & kNoPermission) != 0) return kHidden;
  const int16_t reason = Reason();
  if (StateValue(stateId_) == kDisabled) return reason == rules::kUnavailableWithoutTip ? kHidden : kAvailable;
  // The feature is not disabled here, so only a notice is shown: 5301 gives a tip, 5117 none.
  return reason >= kFirstNotice && reason <= kLastNotice ? kAvailable : kHidden;
}
