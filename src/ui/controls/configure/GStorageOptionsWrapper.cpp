/*
 * Turns clicks on two check boxes into stored settings and draws the boxes from those settings. A
 * click handler reads the ticks from the dialog and writes through the feature, without redrawing;
 * ShowValue does the reverse and also decides whether the job storage box is visible and enabled.
 */
#include "ui/controls/configure/GStorageOptionsWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kStorageOptionsHelp[] = {
    {GStorageOptionsWrapper::kHardDisk, 610}, {GStorageOptionsWrapper::kJobStorage, 617}, {0, 0}};
// Position of the job storage box in the table above, so the two must change together.
constexpr uint16_t kStorageJobIndex = 1;

}  // namespace

GStorageOptionsWrapper::GStorageOptionsWrapper(std::unique_ptr<GStorageOptionsFeature> feature)
    : GControlWrapper(std::move(feature), kStorageOptionsHelp) {}

bool GStorageOptionsWrapper::IsTicked(int box) const { return IsDlgButtonChecked(DialogWindow(), box) == BST_CHECKED; }

int GStorageOptionsWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case kHardDisk:
      OnHardDiskClicked();
      return 1;
    case kJobStorage:
      OnJobStorageClicked();
      return 1;
    default:
      return 0;
  }
}

void GStorageOptionsWrapper::OnHardDiskClicked() {
  const bool disk = IsTicked(kHardDisk);
  (void)Storage().SetValue(disk ? 1 : 0);
  // A disk turns job storage on whatever its box shows. Without one it stays on only if the rule
  // is 0 and the box is ticked.
  if (disk) {
    Storage().SetJobRetention(1);
  } else {
    Storage().SetJobRetention(Storage().JobStorageRule() == 0 && IsTicked(kJobStorage) ? 1 : 0);
  }
}

void GStorageOptionsWrapper::OnJobStorageClicked() {
  const bool ticked = IsTicked(kJobStorage);
  // Either a rule of 0 or a disk is enough here.
  const bool allowed = Storage().JobStorageRule() == 0 || Storage().GetValue() == 1;
  Storage().SetJobRetention(ticked && allowed ? 1 : 0);
}

void GStorageOptionsWrapper::ShowValue(int force) {
  if (force == 0 && Storage().HasChanged() == 0) return;
  const bool disk = Storage().GetValue() == 1;
  (void)CheckDlgButton(DialogWindow(), kHardDisk, disk ? BST_CHECKED : BST_UNCHECKED);
  // The disk box is already drawn, so leaving early skips job storage alone.
  if (!Storage().JobStorageOffered()) {
    ShowControl(kStorageJobIndex, 0);
    return;
  }
  // With a disk, 64 enables the box, while 63 clears and disables it whatever is stored.
  const bool possible = disk && Storage().Memory() >= GStorageOptionsFeature::kJobStorageMemory;
  (void)CheckDlgButton(DialogWindow(), kJobStorage, possible && Storage().JobRetention() == 1 ? BST_CHECKED : BST_UNCHECKED);
  EnableControl(kStorageJobIndex, possible ? 1 : 0);
}
