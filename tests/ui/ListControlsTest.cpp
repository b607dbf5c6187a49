// The combo-box and list-box helpers the wrappers embed, on real controls of the
// headless window manager.

#include <gtest/gtest.h>

#include <chrono>

#include "UITestIds.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "support/Watchdog.h"
#include "support/WorldTest.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GListBox.h"
#include "ui/wrappers/GMultiSelectList.h"

namespace {

namespace verbs = plat::ui;

// Returning 1 for WM_INITDIALOG lets the dialog manager set the default focus; 0 for the rest
// leaves those messages to it.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

// Gives each test a fresh modeless dialog, so items and selections left by one test cannot reach
// the next.
class ListControlsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    // The dialog lives in the world, so the world is set up first and, in TearDown, torn down
    // last.
    WorldTest::SetUp();
    dialog_ = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_UITEST_LISTS), nullptr, &QuietProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    WorldTest::TearDown();
  }
  HWND dialog_ = nullptr;
};

TEST_F(ListControlsTest, ComboBoxFindsItemsByDataAndTextAndReadsItsSelection) {
  GComboBox sizes;
  sizes.Attach(dialog_, IDC_UITEST_SIZES);
  EXPECT_EQ(sizes.SelectedData(), -1);
  OLCString text;
  EXPECT_EQ(sizes.SelectedText(text), 0);
  EXPECT_EQ(sizes.GetText(text), 0);
  // AddItem returns the new index. "A4" landing at 1, between the other two, shows that the box
  // keeps the order of adding instead of sorting.
  EXPECT_EQ(sizes.AddItem(u"Letter", 1), 0);
  EXPECT_EQ(sizes.AddItem(u"A4 (210 x 297 mm)", 9), 1);
  EXPECT_EQ(sizes.AddItem(u"Legal", 5), 2);
  EXPECT_EQ(sizes.GetCount(), 3);

  // The result is an index, not the data: 5 was given to "Legal", which is item 2.
  EXPECT_EQ(sizes.SelectByData(5), 2);
  EXPECT_EQ(sizes.SelectByData(77), -1);
  EXPECT_EQ(sizes.GetCurSel(), 2);  // a failed search leaves the selection
  EXPECT_EQ(sizes.SelectByText("letter"), -1);  // exact text only
  EXPECT_EQ(sizes.SelectByText("Letter"), 0);
  EXPECT_EQ(sizes.SelectedData(), 1);
  EXPECT_EQ(sizes.SelectedText(text), 1);
  EXPECT_EQ(text, "Letter");
  EXPECT_EQ(sizes.GetText(text), 1);
  EXPECT_EQ(text, "Letter");

  sizes.SetTextIfChanged(u"Poster");
  EXPECT_EQ(verbs::Text(dialog_, IDC_UITEST_SIZES), u"Poster");
  sizes.FitDropDownWidth();
  EXPECT_GT(SendDlgItemMessageW(dialog_, IDC_UITEST_SIZES, CB_GETDROPPEDWIDTH, 0, 0), 0);
  EXPECT_EQ(sizes.ResetContent(), CB_OKAY);
  EXPECT_EQ(sizes.GetCount(), 0);
}

TEST_F(ListControlsTest, ListBoxSelectsAndDeletesByText) {
  GListBox trays;
  trays.Attach(dialog_, IDC_UITEST_TRAYS);
  // All three share the data 4, so only the text can tell them apart below.
  for (const char16_t* tray : {u"Tray 1", u"Tray 2", u"Manual"}) (void)trays.AddItem(tray, 4);
  OLWString text;
  EXPECT_EQ(trays.GetSelectedText(text), 0);
  EXPECT_EQ(trays.SelectByText(u"Tray 2"), 1);
  EXPECT_EQ(trays.GetSelectedText(text), 1);
  EXPECT_EQ(text, u"Tray 2");
  EXPECT_EQ(trays.GetItemData(1), 4);
  // DeleteByText returns how many items remain, as LB_DELETESTRING does: three less one is 2.
  EXPECT_EQ(trays.DeleteByText(u"Tray 1"), 2);
  EXPECT_EQ(trays.DeleteByText(u"Tray 9"), -1);
  EXPECT_EQ(verbs::Items(dialog_, IDC_UITEST_TRAYS), (std::vector<std::u16string>{u"Tray 2", u"Manual"}));
}

// A page still being built has no controls yet: every message to them answers 0. A
// search by text there, or in a control with no items, answers "not found" at once.
TEST_F(ListControlsTest, SearchesByTextEndAtOnceWithoutItemsOrWithoutTheControl) {
  // 0 is also a valid index, so a loop that waits for CB_ERR or LB_ERR (-1) from a missing control
  // would never end.
  const testsupport::Watchdog watchdog("searching lists by text");
  GComboBox unbuilt;
  unbuilt.Attach(nullptr, IDC_UITEST_SIZES);
  EXPECT_EQ(unbuilt.SelectByText("Letter"), CB_ERR);
  EXPECT_EQ(unbuilt.SelectByText(""), CB_ERR);
  unbuilt.FitDropDownWidth();
  GComboBox empty;
  empty.Attach(dialog_, IDC_UITEST_SIZES);
  EXPECT_EQ(empty.SelectByText(""), CB_ERR);
  GListBox unbuiltList;
  unbuiltList.Attach(nullptr, IDC_UITEST_TRAYS);
  EXPECT_EQ(unbuiltList.SelectByText(u"Tray 1"), LB_ERR);
  EXPECT_EQ(unbuiltList.DeleteByText(u""), LB_ERR);
}

TEST_F(ListControlsTest, MultiSelectListReadsTheSelectionOnce) {
  GMultiSelectList fonts;
  fonts.Attach(dialog_, IDC_UITEST_FONTS);
  // The names are already in alphabetical order, so their indexes are 0, 1 and 2 whether or not
  // the list sorts.
  for (const char16_t* font : {u"Courier", u"Garamond", u"Univers"}) {
    SendDlgItemMessageW(dialog_, IDC_UITEST_FONTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font));
  }
  // SelectedIndex answers from what the last UpdateSelection read, so the update has to follow a
  // change; a position past the selection gives -1.
  EXPECT_EQ(fonts.UpdateSelection(), 0);
  EXPECT_EQ(fonts.SelectedIndex(0), -1);
  ASSERT_TRUE(verbs::AddToSelection(dialog_, IDC_UITEST_FONTS, 0));
  ASSERT_TRUE(verbs::AddToSelection(dialog_, IDC_UITEST_FONTS, 2));
  ASSERT_EQ(fonts.UpdateSelection(), 2);
  EXPECT_EQ(fonts.SelectedIndex(0), 0);
  EXPECT_EQ(fonts.SelectedIndex(1), 2);
  OLWString text;
  EXPECT_EQ(fonts.ItemText(fonts.SelectedIndex(1), text), 1);
  EXPECT_EQ(text, u"Univers");
  EXPECT_EQ(fonts.ItemText(7, text), 0);
  // Item 0 is already selected, so adding it again toggles it off: the count falls from 2 to 1 and
  // position 0 now holds index 2.
  ASSERT_TRUE(verbs::AddToSelection(dialog_, IDC_UITEST_FONTS, 0));
  EXPECT_EQ(fonts.UpdateSelection(), 1);
  EXPECT_EQ(fonts.SelectedIndex(0), 2);
}

}  // namespace
