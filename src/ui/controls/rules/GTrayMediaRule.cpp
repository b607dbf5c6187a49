#include "ui/controls/rules/GTrayMediaRule.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr int16_t kFirstTray = 1;
constexpr int16_t kManualFeed = 3;

bool IsOneOf(int16_t value, std::initializer_list<int16_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsEnvelopeFeeder(int16_t source) { return source == 13 || (source >= 20 && source <= 24); }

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

bool GTrayMediaRule::TypeConflicts(int16_t source, const OLCString& type) {
  return (source == kFirstTray || source == kManualFeed) && (type == OLCString("Card Stock") || type == OLCString("Labels"));
}

bool GTrayMediaRule::SizeConflicts(int16_t source, int16_t size) const {
  if (IsEnvelopeFeeder(source)) return !IsOneOf(size, {1, 6, 19, 22, 23});
  if (source != kFirstTray && source != kManualFeed) return false;
  int16_t matched = size;
  ui::MatchCustomPaperToStandard(matched, *Context());
  if (source == kFirstTray) return !IsOneOf(matched, {1, 6, 17, 23, 27, 40, 56});
  return !IsOneOf(matched, {1, 6, 17, 23, 40, 56});
}

void GTrayMediaRule::KeepOfferedSource(const GChangeList& changes, int force) {
  if (!Touches(changes, force,
               {attr::kOptionalPaperSources, attr::kInputBin, attr::kInputBinRest, attr::kEnvFeeder})) {
    return;
  }
  std::vector<int16_t> offered;
  (void)ui::EnumInputSources(*Context(), offered);
  if (std::find(offered.begin(), offered.end(), Setting(attr::kInputBin)) == offered.end()) {
    SetSetting(attr::kInputBin, rules::kPrinterSelect);
  }
}

void GTrayMediaRule::MoveToTray1(const Conflicts& conflicts, bool othersNeedDifferentFirst) {
  if (conflicts(Setting(attr::kInputBin))) {
    SetSetting(attr::kInputBin, rules::kTray1);
    const bool others = !othersNeedDifferentFirst || Setting(attr::kUseDiffFirstPageChoice) != 0;
    for (int32_t source : {attr::kInputBinRest, attr::kBackCoverTrayChoice}) {
      if (others && conflicts(Setting(source))) SetSetting(source, rules::kTray1);
    }
    return;
  }
  for (int32_t source : {attr::kInputBinRest, attr::kBackCoverTrayChoice}) {
    if (conflicts(Setting(source))) {
      SetSetting(source, rules::kTray1);
      return;
    }
  }
}

void GTrayMediaRule::CheckType(const GChangeList& changes) {
  const SourcePair* examined = Changed(changes, kFirstPage)    ? &kFirstPage
                               : Changed(changes, kOtherPages) ? &kOtherPages
                               : Changed(changes, kBackCover)  ? &kBackCover
                                                               : nullptr;
  if (examined == nullptr) return;
  const int16_t source = Setting(examined->source);
  if (source == rules::kTray1 || !TypeConflicts(source, SettingText(examined->type))) return;
  if (Context()->SettingsView().HasChanged(attr::kInputBin) != 0) {
    if (RefuseChange(rules::kTrayRefusesType)) return;
  } else if (!ConfirmConflict(rules::kTrayTypeChanged)) {
    return;
  }
  const bool firstPageBoth = Contains(changes, attr::kInputBin) && Contains(changes, attr::kMediaType);
  const int32_t typeId = firstPageBoth                   ? attr::kMediaType
                         : Changed(changes, kOtherPages) ? attr::kMediaTypeRest
                         : Changed(changes, kBackCover)  ? attr::kBackCoverMediaTypeSetting
                                                         : examined->type;
  const OLCString type = SettingText(typeId);
  MoveToTray1([&](int16_t candidate) { return TypeConflicts(candidate, type); }, false);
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
  const bool conflict = conflicts(Setting(attr::kInputBin)) ||
                        (differentFirst && (conflicts(Setting(attr::kInputBinRest)) ||
                                            conflicts(Setting(attr::kBackCoverTrayChoice))));
  if (!conflict) return;
  if (Context()->SettingsView().HasChanged(attr::kInputBin) != 0) {
    if (RefuseChange(rules::kTrayRefusesSize)) return;
  } else if (!ConfirmConflict(rules::kTraySizeChanged)) {
    return;
  }
  MoveToTray1(conflicts, true);
}

void GTrayMediaRule::Apply(const GChangeList& changes, int force) {
  KeepOfferedSource(changes, force);
  CheckType(changes);
  CheckSize(changes, force);
}
