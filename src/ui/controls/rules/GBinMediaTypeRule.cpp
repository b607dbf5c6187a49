#include "ui/controls/rules/GBinMediaTypeRule.h"

#include <algorithm>
#include <iterator>

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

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
    SwitchOffDocumentManualDuplex();
  }
  WriteReason(reason);
}

// Only the document's own choice (in its printing settings, where a quick set's Print on
// Back Side puts it) is switched off. The ManualDuplex of the physical settings says that
// the printer offers manual duplex at all: an installed option, which no document rule
// changes, or OK on the device sheet would take two-sided printing off the printer.
void GBinMediaTypeRule::SwitchOffDocumentManualDuplex() {
  GAttributeView printing = Context()->SettingsView();
  if (printing.EnterComposite(attr::kPrintingSettings) == 0 || printing.FindValue(attr::kManualDuplex) == nullptr) {
    return;
  }
  (void)printing.SetValue(attr::kManualDuplex, 0);
}
