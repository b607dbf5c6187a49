/*
 * Compares the tray of the page the Paper tab shows with the trays of the pages before it. On a
 * match the check copies that page's paper type into the shown page's setting and returns the
 * reason, which Apply writes into the pair. On the first page, or a back cover without an
 * alternate source, Apply leaves the pair as it is.
 */
#include "ui/controls/rules/GSourceTrayConflictRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {
constexpr int16_t kOtherPagesPage = 1;
constexpr int16_t kBackCoverPage = 2;
constexpr int16_t kAlternateSourceCover = 2;
}  // namespace

void GSourceTrayConflictRule::Reset() { ClearState(Pair().state); }

int16_t GSourceTrayConflictRule::CheckBackCover() {
  const int16_t coverTray = Setting(attr::kBackCoverTrayChoice);
  // Printer Select names no particular tray, so two pages both set to it (19 and 19) do not
  // conflict.
  if (coverTray == rules::kPrinterSelect) return rules::kNoReason;
  if (coverTray == Setting(attr::kInputBin)) {
    SetSettingText(attr::kBackCoverMediaTypeSetting, SettingText(attr::kMediaType));
    return rules::kFirstPageSameTray;
  }
  if (coverTray == Setting(attr::kInputBinRest)) {
    SetSettingText(attr::kBackCoverMediaTypeSetting, SettingText(attr::kMediaTypeRest));
    return rules::kOtherPageSameTray;
  }
  return rules::kNoReason;
}

int16_t GSourceTrayConflictRule::CheckOtherPages() {
  const int16_t otherTray = Setting(attr::kInputBinRest);
  if (otherTray == rules::kPrinterSelect || otherTray != Setting(attr::kInputBin)) return rules::kNoReason;
  SetSettingText(attr::kMediaTypeRest, SettingText(attr::kMediaType));
  return rules::kOtherPagesSameTray;
}

void GSourceTrayConflictRule::Apply(const GChangeList&, int) {
  const int16_t page = StateValue(rules::kPaperTabPage);
  int16_t reason = rules::kNoReason;
  if (page == kBackCoverPage && Setting(attr::kBackCoverChoice) == kAlternateSourceCover) {
    reason = CheckBackCover();
    if (reason != rules::kNoReason) (void)Context()->StateView().AddValue(0, rules::kBackCoverSourceState);
  } else if (page == kOtherPagesPage) {
    reason = CheckOtherPages();
  } else {
    return;
  }
  if (reason != rules::kNoReason) RaiseStateToAtLeast(Pair().state, 1);
  // Written for kNoReason too, so that a reason from an earlier round does not outlast its
  // conflict.
  WriteReason(reason);
}
