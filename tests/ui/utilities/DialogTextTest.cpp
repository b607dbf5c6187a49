/*
 * Checks that SetDlgItemTextIfChanged writes a control's text when it differs and leaves it alone
 * when it is equal, by counting the EN_CHANGE messages the edit control sends to its dialog. The
 * count is a file-level variable because the dialog procedure is a plain callback with no object
 * behind it.
 */
#include "ui/utilities/DialogText.h"

#include <gtest/gtest.h>

#include "UtilitiesTest.h"
#include "fixtures/TestResourceIds.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace ui::test {
namespace {

constexpr int kEdit = 1001;
int changes = 0;

INT_PTR CountingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == kEdit && HIWORD(wParam) == EN_CHANGE) ++changes;
  return 0;
}

using DialogTextTest = UtilitiesTest;

TEST_F(DialogTextTest, AnEqualTextIsNotSetAgain) {
  UseResourceModule(u"KZTSTRES.DLL");
  HWND dialog = CreateDialogParamW(GetResourceModule(), MAKEINTRESOURCEW(IDD_TEST_DIALOG), nullptr, &CountingProc, 0);
  ASSERT_NE(dialog, nullptr);
  // Zeroed after creation, so that notifications sent while the dialog was being built are not
  // counted.
  changes = 0;
  SetDlgItemTextIfChanged(dialog, kEdit, u"Letter");
  EXPECT_EQ(changes, 1);
  SetDlgItemTextIfChanged(dialog, kEdit, u"Letter");
  EXPECT_EQ(changes, 1);
  SetDlgItemTextIfChanged(dialog, kEdit, u"letter");  // case counts
  EXPECT_EQ(changes, 2);
  SetDlgItemTextIfChanged(dialog, kEdit, nullptr);
  EXPECT_EQ(plat::ui::Text(dialog, kEdit), u"");
  EXPECT_EQ(changes, 3);
  // The null above left the control empty, so an empty string now equals its text and sends
  // nothing.
  SetDlgItemTextIfChanged(dialog, kEdit, u"");
  EXPECT_EQ(changes, 3);
  SetDlgItemTextIfChanged(dialog, 4242, u"nowhere");  // no such control: nothing happens
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace ui::test
