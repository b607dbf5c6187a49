/*
 * Decides whether two-sided printing is hidden, disabled or offered, and asks the user when a new
 * size or type clashes with duplex already on. Apply checks the size first and the type only if
 * the size gave no reason, so a single reason is written. Since an answer can change the settings,
 * both checks read them again after the question.
 */
#include "ui/controls/rules/GDuplexMediaRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/wrappers/GFeature.h"
#include "ui/wrappers/MediaLookups.h"

bool GDuplexMediaRule::IsDuplexSize(int16_t size) const { return ui::IsWithinDuplexLimits(*Context(), size) != 0; }

// An empty type or an absent driver counts as not simplex, so neither of them disables duplex.
bool GDuplexMediaRule::IsSimplexType(const OLCString& type) const {
  GDriver* driver = Context()->UIDriver();
  return type.Length() != 0 && driver != nullptr && driver->IsDuplexableMedia(type) == 0;
}

// Duplex goes off only when the question is confirmed.
void GDuplexMediaRule::OfferDuplexOff(uint16_t messageId) {
  if (ConfirmConflict(messageId)) SetSetting(attr::kDuplex, 0);
}

int16_t GDuplexMediaRule::CheckSize(const GChangeList& changes, int force) {
  if (!Touches(changes, force,
               {attr::kDuplex, attr::kPaperSize, attr::kInputBin, attr::kFitToOtherSizeChoice,
                attr::kTargetSizeChoice})) {
    return rules::kNoReason;
  }
  if (IsDuplexSize(PrintedPaperSize())) return rules::kNoReason;
  // With duplex off there is no question, but the size is still reported below, which keeps the
  // feature disabled.
  if (Setting(attr::kDuplex) != 0) OfferDuplexOff(rules::kDuplexSizeConflict);
  // A Cancel may have brought a size back that the duplexer takes.
  return IsDuplexSize(PrintedPaperSize()) ? rules::kNoReason : rules::kNotWithThisSize;
}

int16_t GDuplexMediaRule::CheckType(const GChangeList& changes, int force) {
  if (Touches(changes, force, {attr::kDuplex, attr::kMediaType}) && Setting(attr::kDuplex) != 0 &&
      IsSimplexType(SettingText(attr::kMediaType))) {
    OfferDuplexOff(rules::kDuplexTypeConflict);
  }
  // Tested whether or not anything relevant changed: only the question above depends on a change,
  // so a simplex type keeps the feature disabled on later passes.
  return IsSimplexType(SettingText(attr::kMediaType)) ? rules::kNotWithThisType : rules::kNoReason;
}

// Print on Both Sides is offered wherever the printer prints two-sided: with its duplexing
// unit, or by manual duplex.
void GDuplexMediaRule::Apply(const GChangeList& changes, int force) {
  // Either way of printing two-sided is enough; the size and type checks run for manual duplex
  // too.
  if (Setting(attr::kDuplexUnit) == 0 && Setting(attr::kManualDuplex) == 0) {
    RaiseStateToAtLeast(Pair().state, GFeature::kHidden);
    WriteReason(rules::kNoReason);
    return;
  }
  int16_t reason = CheckSize(changes, force);
  if (reason == rules::kNoReason) reason = CheckType(changes, force);
  if (reason != rules::kNoReason) RaiseStateToAtLeast(Pair().state, 1);
  WriteReason(reason);
}
