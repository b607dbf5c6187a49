/*
 * Lets the form-to-tray table govern source, size and types while it holds assignments. Reset
 * caches whether there are any, and Apply does nothing without them. The sources are forced on
 * every pass, whereas size and types are corrected only after a relevant change, the size first
 * because the types are looked up against it.
 */
#include "ui/controls/rules/GFormToTrayRule.h"

#include "model/attributes/AttributeIds.h"
#include "model/media/GFormToTrayDatabase.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {
constexpr uint16_t kAutomaticType = 11101;
}  // namespace

void GFormToTrayRule::Reset() {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  hasAssignments_ = table != nullptr && table->HasTrayAssignments();
}

// The result is true when the type was not kept. The table is used without a null test, so callers
// must have made one, as Apply does.
bool GFormToTrayRule::KeepAssignedType(int32_t typeId, int16_t form) {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  const uint16_t type = ui::MediaTypeStringId(SettingText(typeId));
  // The automatic type is accepted without a lookup; any other must be assigned together with this
  // form.
  if (type == kAutomaticType || table->HasFormWithMediaType(static_cast<uint16_t>(form), type)) return false;
  SetSettingText(typeId, OLCString(""));
  return true;
}

void GFormToTrayRule::Apply(const GChangeList& changes, int force) {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  if (!hasAssignments_ || table == nullptr) return;
  const bool differentFirst = Setting(attr::kUseDiffFirstPageChoice) != 0;
  SetSetting(attr::kInputBin, rules::kPrinterSelect);
  // The source for the other pages is forced and locked only when a different first page is in
  // use.
  if (differentFirst) {
    SetSetting(attr::kInputBinRest, rules::kPrinterSelect);
    RaiseStateToAtLeast(rules::kOtherPagesSourceState, 1);
  }
  RaiseStateToAtLeast(rules::kSourceState, 1);
  if (!Touches(changes, force,
               {attr::kMediaType, attr::kMediaTypeRest, attr::kPaperSize, attr::kFitToOtherSizeChoice,
                attr::kTargetSizeChoice, attr::kUseDiffFirstPageChoice})) {
    return;
  }
  if (!table->HasForm(static_cast<uint16_t>(PrintedPaperSize()))) {
    SetSetting(attr::kPaperSize, static_cast<int16_t>(table->FirstNonDefaultForm()));
    // Print Document On is switched off so that the size just set is also the one printed on.
    if (Setting(attr::kFitToOtherSizeChoice) != 0) SetSetting(attr::kFitToOtherSizeChoice, 0);
  }
  // Read again, because the replacement above may have changed the printed size.
  const int16_t form = PrintedPaperSize();
  const bool firstPageTypeTakenBack = KeepAssignedType(attr::kMediaType, form);
  if (differentFirst) {
    (void)KeepAssignedType(attr::kMediaTypeRest, form);
  } else if (firstPageTypeTakenBack) {
    // Every page prints on the first page's paper: the other pages' type follows it, as it
    // does wherever the first page's type is written, so that the two never part.
    SetSettingText(attr::kMediaTypeRest, OLCString(""));
  }
}
