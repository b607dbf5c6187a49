/*
 * Reads and writes the paper source of whichever page tab is showing, so that one control can
 * serve the first pages, the other pages and the back cover. PageTab supplies the tab, and
 * GetValue, SetValue and GetState each branch on it to reach the right setting or rule. SetValue
 * accepts a tray number or a paper type, and a choice on the first tab also spreads to the other
 * pages while they have no separate source. HasChanged tells when the value or the tab may differ,
 * and EnumSources supplies the trays to choose from.
 */
#include "ui/controls/paper/GPaperSourceFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "ol/strings/OLCString.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/GBackCoverFeature.h"
#include "ui/controls/paper/InputTrays.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

// The rule state that disables every source.
constexpr int32_t kAllSourcesState = 0x400000CD;

}  // namespace

GPaperSourceFeature::GPaperSourceFeature(GUIContext* context) : GValueFeature(context, attr::kInputBin) {}

int16_t GPaperSourceFeature::PageTab() {
  int tab = 0;
  (void)Context()->StateView().GetValue(rules::kPaperTabPage, &tab);
  return static_cast<int16_t>(tab);
}

int16_t GPaperSourceFeature::GetValue() {
  switch (PageTab()) {
    case 0: return GetSettingValue(attr::kInputBin);
    case rules::kOtherPagesTab: return GetSettingValue(attr::kInputBinRest);
    default: {
      const int16_t first = GetSettingValue(attr::kInputBin);
      // Reading can also write here: while the back cover follows the first page, its own tray
      // setting is brought into line with InputBin before it is returned. The comparison saves the
      // write when both already agree.
      if (GetSettingValue(attr::kBackCoverChoice) == GBackCoverFeature::kFirstPageSource &&
          GetSettingValue(attr::kBackCoverTrayChoice) != first) {
        (void)Context()->SettingsView().SetValue(attr::kBackCoverTrayChoice, first);
      }
      return GetSettingValue(attr::kBackCoverTrayChoice);
    }
  }
}

int GPaperSourceFeature::SetValue(int16_t source) {
  GAttributeView settings = Context()->SettingsView();
  const int16_t tab = PageTab();
  const bool sameForAll = GetSettingValue(attr::kUseDiffFirstPageChoice) == 0;
  // Tray numbers and type ids share one parameter, and the range tells them apart. On tab 0 with
  // one source for all pages, 11105 stores that string as both media types and 19 in both bins,
  // whereas 4 skips this branch and is stored as a tray.
  if (source >= kFirstTypeId && source <= kLastTypeId) {
    OLWString wide;
    (void)LoadResString(static_cast<UINT>(source), wide);
    OLCString type;
    (void)WideToNarrow(wide, type);
    if (tab == 0) {
      // Tray1TempKey is updated only where the settings already hold it; this never adds it.
      if (settings.Exists(attr::kTray1TempKey) != 0) (void)settings.SetValue(attr::kTray1TempKey, source);
      (void)settings.SetString(attr::kMediaType, type);
      (void)settings.SetValue(attr::kInputBin, kAutomatic);
      if (sameForAll) {
        (void)settings.SetString(attr::kMediaTypeRest, type);
        (void)settings.SetValue(attr::kInputBinRest, kAutomatic);
      }
    } else {
      (void)settings.SetString(attr::kMediaTypeRest, type);
      (void)settings.SetValue(tab == rules::kOtherPagesTab ? attr::kInputBinRest : attr::kBackCoverTrayChoice,
                              kAutomatic);
    }
  } else if (tab == 0) {
    if (settings.Exists(attr::kTray1TempKey) != 0) (void)settings.SetValue(attr::kTray1TempKey, source);
    (void)settings.SetValue(attr::kInputBin, source);
    // Without a separate first page source, the other pages and the back cover take the same tray,
    // so all three settings agree.
    if (sameForAll) {
      (void)settings.SetValue(attr::kInputBinRest, source);
      (void)settings.SetValue(attr::kBackCoverTrayChoice, source);
    }
  } else if (tab == rules::kOtherPagesTab) {
    (void)settings.SetValue(attr::kInputBinRest, source);
  } else if (GetSettingValue(attr::kBackCoverChoice) == GBackCoverFeature::kAlternateSource) {
    (void)settings.SetValue(attr::kBackCoverTrayChoice, source);
  }
  (void)settings.SetValue(attr::kPaperTabItem923, source);
  return 1;
}

int16_t GPaperSourceFeature::GetState() {
  GAttributeView state = Context()->StateView();
  // A UI-state copy of UseDiffFirstPageChoice at 2 (set by no page of this module) hides
  // the sources while there is no back cover.
  int sharedChoice = 0;
  // This test comes first, so hidden wins over every disabled state below.
  if (state.GetValue(attr::kUseDiffFirstPageChoice, &sharedChoice) != 0 && sharedChoice == 2 &&
      GetSettingValue(attr::kBackCoverChoice) == 0) {
    return kHidden;
  }
  int all = 0;
  (void)state.GetValue(kAllSourcesState, &all);
  // This rule applies to whichever tab is showing and is checked before the rules of the single
  // tabs.
  if (all == 1) return kDisabled;
  int rule = 0;
  switch (PageTab()) {
    // The number the rule stored is itself the availability state, so it is passed on as it is.
    case 0: (void)state.GetValue(rules::kSourceState, &rule); return static_cast<int16_t>(rule);
    case rules::kOtherPagesTab:
      (void)state.GetValue(rules::kOtherPagesSourceState, &rule);
      return static_cast<int16_t>(rule);
    default:
      // The back cover's state is worked out from the settings: it needs an alternate source and
      // no form-to-tray assignments.
      return GetSettingValue(attr::kBackCoverChoice) == GBackCoverFeature::kAlternateSource &&
                     ui::HasNoFormTrayAssignments(*Context()) != 0
                 ? kAvailable
                 : kDisabled;
  }
}

int GPaperSourceFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  for (int32_t id : {attr::kInputBin, attr::kInputBinRest, attr::kUseDiffFirstPageChoice, attr::kOptionalTrayCount,
                     attr::kBackCoverChoice, attr::kOptionalPaperSources}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  // A switch of tab counts as a change, because the same control then stands for another setting.
  return Context()->StateView().HasChanged(rules::kPaperTabPage);
}

bool GPaperSourceFeature::EnumSources(std::vector<int16_t>& values, std::vector<OLWString>* names) {
  std::vector<paper::InputTray> trays;
  // Entries are appended, so the caller passes empty vectors. Names are looked up only when a
  // vector for them is given, and then values and names pair up by index.
  if (!paper::ListInputTrays(*Context(), true, names != nullptr, trays)) return false;
  for (const paper::InputTray& tray : trays) {
    values.push_back(tray.number);
    if (names != nullptr) names->push_back(tray.name);
  }
  return true;
}
