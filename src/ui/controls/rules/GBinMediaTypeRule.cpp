#include "ui/controls/rules/GBinMediaTypeRule.h"

#include <algorithm>
#include <iterator>

#include "model/attributes/AttributeIds.h"

namespace {
constexpr const char* kHeavyTypes[] = {"Card Stock", "28lb Type1", "28lb Type2", "Heavy"};
constexpr int16_t kManualDuplexBin = 2;
}  // namespace

GBinMediaTypeRule::GBinMediaTypeRule(GUIContext* context)
    : GPairRule(context, rules::kManualDuplexPair), finishingItem611_(DeviceValue(attr::kFinishingItem611)) {}

int16_t GBinMediaTypeRule::FindReason() const {
  const OLCString type = SettingText(attr::kMediaType);
  const bool heavy = std::any_of(std::begin(kHeavyTypes), std::end(kHeavyTypes),
                                 [&](const char* name) { return type == OLCString(name); });
  if (!heavy) return rules::kNotWithThisType;
  if (Setting(attr::kOutputBin) != kManualDuplexBin) return rules::kNeedsOutputBin;
  if (finishingItem611_ != 0 && Setting(attr::kFinishingItem579) == 0) return rules::kNeedsFinishingItem;
  return rules::kNoReason;
}

void GBinMediaTypeRule::Apply(const GChangeList&, int) {
  const int16_t reason = FindReason();
  if (reason != rules::kNoReason) {
    RaiseStateToAtLeast(Pair().state, 1);
    SetSetting(attr::kManualDuplex, 0);
  }
  WriteReason(reason);
}
