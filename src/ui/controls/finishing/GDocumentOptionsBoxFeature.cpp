#include "ui/controls/finishing/GDocumentOptionsBoxFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

constexpr int32_t kWithDuplex = 46;
constexpr int32_t kBelowAccessories = 118;
constexpr int32_t kBottomGroupsOnly = 157;

}  // namespace

int32_t GDocumentOptionsBoxFeature::TopEdge() const {
  int manualDuplex = 0;
  const bool hasManualDuplex = Context()->DeviceView().GetValue(attr::kManualDuplex, &manualDuplex) != 0 && manualDuplex != 0;
  const int16_t duplexUnit = GetSettingValue(attr::kDuplexUnit);
  const bool noAccessories = GetSettingValue(attr::kOutputAccessoryInstalled) == 0 && duplexUnit == 0 &&
                             GetSettingValue(attr::kStaplerAccessoryInstalled) == 0 && GetSettingValue(attr::kBinderUnit) == 0;
  if (noAccessories) {
    const bool hidden = GetSettingValue(rules::kBookletPair.state) == kHidden ||
                        GetSettingValue(rules::kManualDuplexPair.state) == kHidden;
    return hasManualDuplex && !hidden ? kWithDuplex : kBottomGroupsOnly;
  }
  return duplexUnit == 1 || hasManualDuplex ? kWithDuplex : kBelowAccessories;
}
