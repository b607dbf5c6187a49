/*
 * Ties cleaning support to the hard disk, asking the user only while cleaning is still on.
 */
#include "ui/controls/rules/GReason5113Rule.h"

#include "model/attributes/AttributeIds.h"

void GReason5113Rule::Apply(const GChangeList&, int) {
  if (Setting(attr::kPrinterHardDisk) == 0 && Setting(attr::kCleaningSupported) != 0 &&
      ConfirmConflict(rules::kNeedsHardDiskForCleaning)) {
    SetSetting(attr::kCleaningSupported, 0);
  }
  // Read again: a Cancel may have brought the hard disk back.
  if (Setting(attr::kPrinterHardDisk) != 0) {
    WriteReason(rules::kNoReason);
    return;
  }
  // Still without a disk, cleaning goes off whatever the answer was.
  RaiseStateToAtLeast(Pair().state, 1);
  SetSetting(attr::kCleaningSupported, 0);
  WriteReason(rules::kNeedsHardDiskForCleaning);
}
