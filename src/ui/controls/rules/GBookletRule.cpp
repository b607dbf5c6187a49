/*
 * Hides the booklet choice without a duplex unit, disables it on a layout conflict and otherwise
 * clears its state. Wherever it is hidden or disabled, SwitchOff also takes back a booklet already
 * chosen.
 */
#include "ui/controls/rules/GBookletRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/wrappers/GFeature.h"

namespace {
constexpr int16_t kPlainDuplex = 2;
constexpr int16_t kStapled = 1;
bool IsBookletSize(int16_t size) { return size == 1 || size == 6 || size == 23; }
}  // namespace

// The first match wins: a scaled and stapled document is told about the scale only.
int16_t GBookletRule::FindReason() const {
  if (Setting(attr::kDuplex) == 0) return rules::kUnavailableWithoutTip;
  if (IsScaled()) return rules::kNeedsFullScale;
  if (Setting(attr::kStaplerChoice) == kStapled) return rules::kNeedsNoStaple;
  if (HasSeveralPagesPerSheet()) return rules::kNeedsOnePagePerSheet;
  if (IsFittedToOtherSize()) return rules::kNeedsNoPrintDocumentOn;
  if (!IsBookletSize(Setting(attr::kPaperSize))) return rules::kNeedsLetterOrA4;
  return rules::kNoReason;
}

void GBookletRule::SwitchOff() {
  if (Setting(attr::kBookletPrintingChoice) == 0) return;
  SetSetting(attr::kBookletPrintingChoice, 0);
  // Reached only when a booklet was on, so a user's other duplex choice is left alone, and duplex
  // already off stays off.
  if (Setting(attr::kDuplex) != 0) SetSetting(attr::kDuplex, kPlainDuplex);
}

void GBookletRule::Apply(const GChangeList&, int) {
  if (Setting(attr::kDuplexUnit) != 1) {
    RaiseStateToAtLeast(Pair().state, GFeature::kHidden);
    SwitchOff();
    return;
  }
  const int16_t reason = FindReason();
  if (reason != rules::kNoReason) {
    Report(reason);
    SwitchOff();
  } else {
    ClearState(Pair().state);
  }
  // Written with or without a conflict, but not without a duplex unit, where Apply has already
  // returned.
  SetSetting(attr::kFinishingItem288, 0);
}
