#include "ui/controls/finishing/GDocumentOptionsBoxFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

// The frame's top above the two-sided printing row, and above the Pages per Sheet row
// (the first row that every printer shows) when there is no two-sided printing row.
constexpr int32_t kWithDuplex = 46;
constexpr int32_t kWithoutDuplex = 70;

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
    return hasManualDuplex && !hidden ? kWithDuplex : kWithoutDuplex;
  }
  return duplexUnit == 1 || hasManualDuplex ? kWithDuplex : kWithoutDuplex;
}
