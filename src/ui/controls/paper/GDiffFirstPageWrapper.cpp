/*
 * Shows the choice as a check mark and stores a click as 1 or 0; a stored value other than 1
 * appears unchecked.
 */
#include "ui/controls/paper/GDiffFirstPageWrapper.h"

#include "platform/windows/User32.h"

void GDiffFirstPageWrapper::ShowValue(int force) {
  if (force == 0 && FirstPage().HasChanged() == 0) return;
  (void)CheckDlgButton(DialogWindow(), kCheckBox, FirstPage().GetValue() == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void GDiffFirstPageWrapper::OnCommand() {
  (void)FirstPage().SetValue(IsDlgButtonChecked(DialogWindow(), kCheckBox) == BST_CHECKED ? 1 : 0);
}

void GDiffFirstPageWrapper::UpdateState() { SetAvailability(FirstPage().GetState()); }
