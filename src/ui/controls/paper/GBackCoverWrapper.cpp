/*
 * Maps the three radio buttons to the back cover value and back, and shows the note that suits the
 * current page tab. A click goes through OnMessage to OnCommand, which stores the value, and then
 * ShowValue redraws from what was stored. Assigned forms rule out the alternate source at two
 * points: OnAttach replaces a stored one, and ShowTexts disables its button.
 */
#include "ui/controls/paper/GBackCoverWrapper.h"

#include "platform/windows/User32.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

// The value stored when none of the three buttons is checked.
constexpr int16_t kNoneChecked = 255;

}  // namespace

void GBackCoverWrapper::Show(int id, bool shown) const {
  ShowWindow(GetDlgItem(DialogWindow(), id), shown ? SW_SHOW : SW_HIDE);
}

void GBackCoverWrapper::OnCommand() {
  HWND dialog = DialogWindow();
  int16_t value = kNoneChecked;
  if (IsDlgButtonChecked(dialog, kNone) == BST_CHECKED) value = GBackCoverFeature::kNone;
  if (IsDlgButtonChecked(dialog, kFirstPageSource) == BST_CHECKED) value = GBackCoverFeature::kFirstPageSource;
  if (IsDlgButtonChecked(dialog, kAlternateSource) == BST_CHECKED) value = GBackCoverFeature::kAlternateSource;
  (void)BackCover().SetValue(value);
}

void GBackCoverWrapper::ShowValue(int force) {
  const bool changed = BackCover().HasChanged() != 0;
  if (force != 0 || changed) {
    HWND dialog = DialogWindow();
    const int16_t value = BackCover().GetValue();
    // All three are cleared first, since CheckDlgButton changes one button and leaves its
    // neighbours alone.
    for (int id : {kNone, kFirstPageSource, kAlternateSource}) (void)CheckDlgButton(dialog, id, BST_UNCHECKED);
    const int checked = value == GBackCoverFeature::kFirstPageSource  ? kFirstPageSource
                        : value == GBackCoverFeature::kAlternateSource ? kAlternateSource
                                                                       : kNone;
    (void)CheckDlgButton(dialog, checked, BST_CHECKED);
    // When the different-first-page switch has moved, the back cover takes the first page's source
    // and type again, unless it has a source of its own.
    if (changed && value != GBackCoverFeature::kAlternateSource) BackCover().CopyFirstPageSource();
  }
  // Runs even when no value changed, because the notes depend on the page tab, which can change by
  // itself.
  ShowTexts();
}

void GBackCoverWrapper::ShowTexts() {
  switch (BackCover().PageTab()) {
    case rules::kOtherPagesTab:
      Show(kOtherPagesNote, true);
      EnableWindow(GetDlgItem(DialogWindow(), kOtherPagesNote), TRUE);
      Show(kBlankPageNote, false);
      break;
    case rules::kBackCoverTab:
      Show(kOtherPagesNote, false);
      Show(kBlankPageNote, true);
      if (BackCover().HasFormAssignments()) EnableWindow(GetDlgItem(DialogWindow(), kAlternateSource), FALSE);
      break;
    default:
      Show(kOtherPagesNote, false);
      Show(kBlankPageNote, false);
      break;
  }
}

int GBackCoverWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const bool radio = id == kNone || id == kFirstPageSource || id == kAlternateSource;
  // Without permission even a click on a radio button goes to the base class, so nothing is
  // stored.
  if ((BackCover().GetAccessFlags() & GFeature::kNoPermission) != 0 || message != WM_COMMAND || !radio ||
      HIWORD(wParam) != BN_CLICKED) {
    return GControlWrapper::OnMessage(message, wParam, lParam);
  }
  OnCommand();
  ShowValue(1);
  return 1;
}

void GBackCoverWrapper::OnAttach() {
  // Must come before ShowValue, so that the buttons open on the replaced value.
  if (BackCover().HasFormAssignments() && BackCover().GetValue() == GBackCoverFeature::kAlternateSource) {
    (void)BackCover().SetValue(GBackCoverFeature::kFirstPageSource);
  }
  ShowValue(1);
}

void GBackCoverWrapper::UpdateState() {
  SetAvailability(BackCover().GetState());
  // Comes after SetAvailability, so the note ends up enabled whatever state the group was given.
  EnableWindow(GetDlgItem(DialogWindow(), kOtherPagesNote), TRUE);
}
