/*
 * Checks the paper sources in three steps: a first-page source no longer offered is replaced, then
 * the trays are tested against the paper type, then against the printed size. The steps share no
 * fields and hand results on only through the settings, so each one reads the sources as the step
 * before left them. Both tests end in MoveToTakingTray, which gets the conflict as a predicate and
 * so serves type and size alike.
 */
#include "ui/controls/rules/GTrayMediaRule.h"

#include <algorithm>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

// The source and type settings of one page kind.
struct SourcePair {
  int32_t source;
  int32_t type;
};
constexpr SourcePair kFirstPage{attr::kInputBin, attr::kMediaType};
constexpr SourcePair kOtherPages{attr::kInputBinRest, attr::kMediaTypeRest};
constexpr SourcePair kBackCover{attr::kBackCoverTrayChoice, attr::kBackCoverMediaTypeSetting};

bool Changed(const GChangeList& changes, const SourcePair& pair) {
  return GConstraintRule::Contains(changes, pair.source) || GConstraintRule::Contains(changes, pair.type);
}

}  // namespace

void GTrayMediaRule::Reset() {
  for (int32_t state : {rules::kSourceState, rules::kOtherPagesSourceState, rules::kBackCoverSourceState}) {
    ClearState(state);
  }
}

bool GTrayMediaRule::TypeConflicts(int16_t source, const OLCString& type) const {
  return ui::TrayTakesType(*Context(), source, type) == 0;
}

// A paper beyond the custom size limits is always printed on another size, which the
// tray feeds.
bool GTrayMediaRule::SizeConflicts(int16_t source, int16_t size) const {
  // Only codes up to 0x3FFF are held against the custom limits; for a larger one, such as 0x4000,
  // the tray's own answer decides alone.
  constexpr int16_t kLastStandardCode = 0x3FFF;
  const bool printedOnAnother = size <= kLastStandardCode && ui::IsOutsideCustomLimits(*Context(), size) != 0;
  return !printedOnAnother && ui::TrayTakesSize(*Context(), source, size) == 0;
}

int16_t GTrayMediaRule::FirstTrayWithout(const Conflicts& conflicts) const {
  std::vector<int16_t> offered;
  (void)ui::EnumInputSources(*Context(), offered);
  const OLCString type = SettingText(attr::kMediaType);
  const int16_t size = PrintedPaperSize();
  // A tray must pass the caller's test and also take the first page's type and size, so a tray
  // found for the other pages' type suits the first page as well.
  const auto taking = std::find_if(offered.begin(), offered.end(), [&](int16_t tray) {
    return !conflicts(tray) && !TypeConflicts(tray, type) && !SizeConflicts(tray, size);
  });
  return taking != offered.end() ? *taking : rules::kPrinterSelect;
}

void GTrayMediaRule::KeepOfferedSource(const GChangeList& changes, int force) {
  if (!Touches(changes, force,
               {attr::kOptionalPaperSources, attr::kInputBin, attr::kInputBinRest, attr::kEnvFeeder})) {
    return;
  }
  const int16_t source = Setting(attr::kInputBin);
  // Printer Select is the fallback itself and needs no place in the offered list.
  if (source == rules::kPrinterSelect) return;
  std::vector<int16_t> offered;
  (void)ui::EnumInputSources(*Context(), offered);
  if (std::find(offered.begin(), offered.end(), source) == offered.end()) {
    SetSetting(attr::kInputBin, rules::kPrinterSelect);
  }
}

void GTrayMediaRule::MoveToTakingTray(const Conflicts& conflicts, bool othersNeedDifferentFirst) {
  // Looked up once, before any source is written, so that all the sources moved below land in the
  // same tray.
  const int16_t taking = FirstTrayWithout(conflicts);
  if (conflicts(Setting(attr::kInputBin))) {
    SetSetting(attr::kInputBin, taking);
    // A type conflict passes false, so the other two sources are tested regardless of the
    // first-page choice; a size conflict passes true and leaves them alone unless a different
    // first page is on.
    const bool others = !othersNeedDifferentFirst || Setting(attr::kUseDiffFirstPageChoice) != 0;
    for (int32_t source : {attr::kInputBinRest, attr::kBackCoverTrayChoice}) {
      if (others && conflicts(Setting(source))) SetSetting(source, taking);
    }
    return;
  }
  // Reached when the first page's tray takes the paper. The other pages' source is tried before
  // the back cover's, and the return after the first move leaves the second one as it is.
  for (int32_t source : {attr::kInputBinRest, attr::kBackCoverTrayChoice}) {
    if (conflicts(Setting(source))) {
      SetSetting(source, taking);
      return;
    }
  }
}

void GTrayMediaRule::CheckType(const GChangeList& changes) {
  // One pair is examined per round, the first in this order with a change: if the first page's
  // type and the back cover's tray both changed, only the first page's pair is tested.
  const SourcePair* examined = Changed(changes, kFirstPage)    ? &kFirstPage
                               : Changed(changes, kOtherPages) ? &kOtherPages
                               : Changed(changes, kBackCover)  ? &kBackCover
                                                               : nullptr;
  if (examined == nullptr) return;
  const int16_t source = Setting(examined->source);
  if (!TypeConflicts(source, SettingText(examined->type))) return;
  // A changed first-page source leads to a refusal, any other change to a question. The sources
  // are moved only when RefuseChange returns false or ConfirmConflict returns true.
  if (Context()->SettingsView().HasChanged(attr::kInputBin) != 0) {
    if (RefuseChange(rules::kTrayRefusesType)) return;
  } else if (!ConfirmConflict(rules::kTrayTypeChanged)) {
    return;
  }
  // The type used for the move can differ from the one examined. If kInputBin and kMediaTypeRest
  // changed, the first page's pair was examined, but the trays are now tested against the other
  // pages' type.
  const bool firstPageBoth = Contains(changes, attr::kInputBin) && Contains(changes, attr::kMediaType);
  const int32_t typeId = firstPageBoth                   ? attr::kMediaType
                         : Changed(changes, kOtherPages) ? attr::kMediaTypeRest
                         : Changed(changes, kBackCover)  ? attr::kBackCoverMediaTypeSetting
                                                         : examined->type;
  const OLCString type = SettingText(typeId);
  MoveToTakingTray([&](int16_t candidate) { return TypeConflicts(candidate, type); }, false);
}

void GTrayMediaRule::CheckSize(const GChangeList& changes, int force) {
  if (!Touches(changes, force,
               {attr::kPaperSize, attr::kInputBin, attr::kInputBinRest, attr::kBackCoverTrayChoice,
                attr::kFitToOtherSizeChoice, attr::kTargetSizeChoice})) {
    return;
  }
  const int16_t size = PrintedPaperSize();
  const Conflicts conflicts = [&](int16_t source) { return SizeConflicts(source, size); };
  const bool differentFirst = Setting(attr::kUseDiffFirstPageChoice) != 0;
  // Without a different first page only the first page's source can raise a conflict; the settings
  // of the other two are ignored.
  const bool conflict = conflicts(Setting(attr::kInputBin)) ||
                        (differentFirst && (conflicts(Setting(attr::kInputBinRest)) ||
                                            conflicts(Setting(attr::kBackCoverTrayChoice))));
  if (!conflict) return;
  if (Context()->SettingsView().HasChanged(attr::kInputBin) != 0) {
    if (RefuseChange(rules::kTrayRefusesSize)) return;
  } else if (!ConfirmConflict(rules::kTraySizeChanged)) {
    return;
  }
  MoveToTakingTray(conflicts, true);
}

void GTrayMediaRule::Apply(const GChangeList& changes, int force) {
  KeepOfferedSource(changes, force);
  CheckType(changes);
  CheckSize(changes, force);
}
