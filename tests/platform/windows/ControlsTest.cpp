// The notifications of every standard control, for the user's actions and for the
// same changes made by messages, which notify nobody unless the control does so on
// Windows too.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowTypes.h"
#include "platform/windows/TestDialogs.h"
#include "support/WorldTest.h"

namespace {

using namespace plat::test;
namespace ui = plat::ui;
using Lines = std::vector<std::string>;

std::string Command(int id, int code) { return Line("COMMAND", id, code); }

// Gives each test a live dialog with every control kind and an empty record, so that what
// TakeSeen() returns comes from the test's own actions.
class ControlsTest : public plat::test::WorldTest {
 protected:
  // The base set-up comes first because the dialog needs its world. Pumping before TakeSeen()
  // delivers what creation left pending; without it those records would turn up in the first
  // expectation of a test.
  void SetUp() override {
    WorldTest::SetUp();
    bytes_ = AllControlsTemplate();
    dialog_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()),
                                         nullptr, &RecordingProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ui::Pump();
    TakeSeen();
  }
  // The dialog goes before the world it lives in. Whatever its destruction records is thrown away,
  // so that it cannot appear in the next test.
  void TearDown() override {
    DestroyWindow(dialog_);
    TakeSeen();
    WorldTest::TearDown();
  }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(dialog_, id, message, wParam, lParam);
  }
  // The text travels in lParam. The wParam is free for messages that need it, such as the item
  // index after which a list search starts.
  LRESULT SendText(int id, UINT message, const char16_t* text, WPARAM wParam = 0) {
    return Send(id, message, wParam, reinterpret_cast<LPARAM>(text));
  }

  std::vector<uint8_t> bytes_;
  HWND dialog_ = nullptr;
};

TEST_F(ControlsTest, DialogStartsWithFocusOnFirstTabStopAndPaintsOwnerDrawnControls) {
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kName));
  // Both controls are invalidated and then painted by one pump, so two DRAWITEM records are
  // expected. Their order is left open, which is why they are searched for and not compared as a
  // list. The combo box has no selection yet and so draws item -1.
  InvalidateRect(GetDlgItem(dialog_, kPicture), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog_, kDrawnCombo), nullptr, TRUE);
  ui::Pump();
  const Lines seen = TakeSeen();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("DRAWITEM", kPicture, 0)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("DRAWITEM", kDrawnCombo, -1)), seen.end());
}

TEST_F(ControlsTest, CheckBoxClickTogglesThenNotifiesWhileMessagesStaySilent) {
  ASSERT_TRUE(ui::Click(dialog_, kDuplex));
  // The click takes the focus from the edit first.
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_KILLFOCUS), Command(kDuplex, BN_CLICKED)}));
  EXPECT_EQ(ui::Checked(dialog_, kDuplex), BST_CHECKED);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kDuplex));

  // The same change made by a message: the state moves but no BN_CLICKED follows, as the empty
  // record below confirms.
  CheckDlgButton(dialog_, kDuplex, BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kDuplex), BST_UNCHECKED);
  EXPECT_TRUE(ui::Check(dialog_, kDuplex, false));  // already so: no click
  EXPECT_TRUE(TakeSeen().empty());

  // A plain check box notifies but leaves its state to the dialog.
  ASSERT_TRUE(ui::Click(dialog_, kCollate));
  // The focus passes from one button to another here and neither reports it, so the click is the
  // whole record.
  EXPECT_EQ(TakeSeen(), Lines{Command(kCollate, BN_CLICKED)});
  EXPECT_EQ(ui::Checked(dialog_, kCollate), BST_UNCHECKED);
}

TEST_F(ControlsTest, AutoRadioClickUnchecksItsGroupThenNotifies) {
  // Sets the starting state by message, checking the first of the three buttons without any
  // notification.
  CheckRadioButton(dialog_, kPortrait, kRotated, kPortrait);
  CheckDlgButton(dialog_, kDuplex, BST_CHECKED);  // outside the group
  EXPECT_TRUE(TakeSeen().empty());
  ASSERT_TRUE(ui::Click(dialog_, kLandscape));
  ASSERT_TRUE(ui::Click(dialog_, kRotated));
  const Lines seen = TakeSeen();
  // Looks at the last record alone, because the first click also takes the focus from the edit and
  // records that.
  EXPECT_EQ(seen.back(), Command(kRotated, BN_CLICKED));
  EXPECT_EQ(ui::Checked(dialog_, kPortrait), BST_UNCHECKED);
  EXPECT_EQ(ui::Checked(dialog_, kLandscape), BST_UNCHECKED);
  EXPECT_EQ(ui::Checked(dialog_, kRotated), BST_CHECKED);
  EXPECT_EQ(ui::Checked(dialog_, kDuplex), BST_CHECKED);
}

// A disabled control, a hidden one and an id that does not exist are all refused with false, and a
// refused action must leave no trace in state, text or record.
TEST_F(ControlsTest, DisabledOrHiddenControlsCannotBeUsed) {
  EnableWindow(GetDlgItem(dialog_, kDuplex), FALSE);
  ShowWindow(GetDlgItem(dialog_, kName), SW_HIDE);
  EXPECT_FALSE(ui::Click(dialog_, kDuplex));
  EXPECT_FALSE(ui::Type(dialog_, kName, u"x"));
  EXPECT_FALSE(ui::Click(dialog_, 9999));
  EXPECT_EQ(ui::Checked(dialog_, kDuplex), BST_UNCHECKED);
  EXPECT_EQ(ui::Text(dialog_, kName), u"");
  EXPECT_TRUE(TakeSeen().empty());
}

TEST_F(ControlsTest, EditTypingNotifiesPerCharacterAndSettingTextClearsModify) {
  // The edit already has the focus, so no focus change is recorded. Two characters give two pairs,
  // EN_UPDATE coming before EN_CHANGE in each.
  ASSERT_TRUE(ui::Type(dialog_, kName, u"ab"));
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_UPDATE), Command(kName, EN_CHANGE),
                               Command(kName, EN_UPDATE), Command(kName, EN_CHANGE)}));
  EXPECT_EQ(Send(kName, EM_GETMODIFY), TRUE);

  // Text set by code still sends the pair, but once for the whole string and not per character,
  // and it resets the modify flag that typing had set.
  SetDlgItemTextW(dialog_, kName, u"xyz");
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_UPDATE), Command(kName, EN_CHANGE)}));
  EXPECT_EQ(Send(kName, EM_GETMODIFY), FALSE);

  Send(kName, EM_LIMITTEXT, 3);
  // Typing replaces the old "xyz", otherwise the limit of 3 would leave no room at all. The first
  // three characters fit; the fourth is dropped and reported by EN_MAXTEXT.
  ASSERT_TRUE(ui::Type(dialog_, kName, u"abcd"));
  EXPECT_EQ(ui::Text(dialog_, kName), u"abc");
  EXPECT_EQ(TakeSeen().back(), Command(kName, EN_MAXTEXT));

  // The limit binds the user only.
  SetDlgItemTextW(dialog_, kName, u"longer");
  EXPECT_EQ(ui::Text(dialog_, kName), u"longer");

  // This edit takes digits only: the letter is dropped and the digits around it stay, leaving
  // "12".
  ASSERT_TRUE(ui::Type(dialog_, kCopies, u"1a2"));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"12");
}

TEST_F(ControlsTest, LeavingAFieldSendsKillFocusAndMovesToTheNextTabStop) {
  ASSERT_TRUE(ui::Leave(dialog_, kName));
  EXPECT_EQ(TakeSeen(), Lines{Command(kName, EN_KILLFOCUS)});
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kDuplex));
}

TEST_F(ControlsTest, RichEditTakesItsBackgroundColour) {
  // For a child window the menu argument carries the control id, which is how ui::Text finds the
  // control below.
  HWND rich = CreateWindowExW(0, u"RichEdit20W", u"notice", WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, dialog_,
                              reinterpret_cast<HMENU>(11542), nullptr, nullptr);
  ASSERT_NE(rich, nullptr);
  // The message returns the colour that was in force before, so the second call hands back what
  // the first one set. A wParam of 0 makes the control take the colour from lParam.
  EXPECT_EQ(SendMessageW(rich, EM_SETBKGNDCOLOR, 0, 0x00C0C0C0), 0);
  EXPECT_EQ(SendMessageW(rich, EM_SETBKGNDCOLOR, 0, 0x00FFFFFF), 0x00C0C0C0);
  EXPECT_EQ(ui::Text(dialog_, 11542), u"notice");
}

TEST_F(ControlsTest, EditSelectionAndReplacement) {
  SetDlgItemTextW(dialog_, kName, u"abcdef");
  // The ends are given in reverse and come back in order, as 1 and 4. Replacing that stretch,
  // "bcd", by "XY" turns "abcdef" into "aXYef".
  Send(kName, EM_SETSEL, 4, 1);
  DWORD start = 0, end = 0;
  Send(kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 4u);
  SendText(kName, EM_REPLACESEL, u"XY");
  EXPECT_EQ(ui::Text(dialog_, kName), u"aXYef");
  // The pair 0 and -1 selects the whole text, so the end reported is its length, now 5.
  Send(kName, EM_SETSEL, 0, -1);
  Send(kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 5u);
}

TEST_F(ControlsTest, SortedListKeepsOrderAndUserSelectionNotifies) {
  for (const char16_t* text : {u"Letter", u"A4", u"legal"}) SendText(kSortedList, LB_ADDSTRING, text);
  // Sorting ignores case: "legal" comes before "Letter" because g precedes t, whereas an ordering
  // by character code would put the capital first.
  EXPECT_EQ(ui::Items(dialog_, kSortedList), (std::vector<std::u16string>{u"A4", u"legal", u"Letter"}));
  EXPECT_EQ(Send(kSortedList, LB_SETCURSEL, 1), 1);
  EXPECT_EQ(Send(kSortedList, LB_SETCURSEL, 7), LB_ERR);
  // A start index of -1 searches from the top. Both searches ignore case; the exact one needs the
  // whole string and finds item 2, while the other accepts a prefix, so "le" stops at "legal",
  // item 1.
  EXPECT_EQ(SendText(kSortedList, LB_FINDSTRINGEXACT, u"LETTER", static_cast<WPARAM>(-1)), 2);
  EXPECT_EQ(SendText(kSortedList, LB_FINDSTRING, u"le", static_cast<WPARAM>(-1)), 1);
  // The count of selected items is a question for multiple-selection lists; a single-selection
  // list answers LB_ERR.
  EXPECT_EQ(Send(kSortedList, LB_GETSELCOUNT), LB_ERR);
  EXPECT_TRUE(TakeSeen().empty());

  ASSERT_TRUE(ui::Select(dialog_, kSortedList, u"letter"));
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_KILLFOCUS), Command(kSortedList, LBN_SETFOCUS),
                               Command(kSortedList, LBN_SELCHANGE)}));
  EXPECT_EQ(Send(kSortedList, LB_GETCURSEL), 2);
  EXPECT_FALSE(ui::Select(dialog_, kSortedList, 3));
  // The first click of the pair moves the selection from item 2 to item 0, hence LBN_SELCHANGE
  // before LBN_DBLCLK.
  ASSERT_TRUE(ui::DoubleClick(dialog_, kSortedList, 0));
  EXPECT_EQ(TakeSeen(), (Lines{Command(kSortedList, LBN_SELCHANGE), Command(kSortedList, LBN_DBLCLK)}));
  // Deleting returns the number of items left. The deleted item was the selected one, so the list
  // ends up with no selection.
  EXPECT_EQ(Send(kSortedList, LB_DELETESTRING, 0), 2);
  EXPECT_EQ(Send(kSortedList, LB_GETCURSEL), LB_ERR);
}

TEST_F(ControlsTest, ExtendedListSelectsManyWithTheControlKey) {
  for (const char16_t* text : {u"Font A", u"Font B", u"Font C"}) SendText(kMultiList, LB_ADDSTRING, text);
  // LB_SETCURSEL belongs to single-selection lists and fails here; LB_SETSEL is the message that
  // works on this list.
  EXPECT_EQ(Send(kMultiList, LB_SETCURSEL, 0), LB_ERR);
  ASSERT_TRUE(ui::Select(dialog_, kMultiList, 0));
  ASSERT_TRUE(ui::AddToSelection(dialog_, kMultiList, 2));
  EXPECT_EQ(ui::Selection(dialog_, kMultiList), (std::vector<int>{0, 2}));
  int indices[4] = {};
  EXPECT_EQ(Send(kMultiList, LB_GETSELCOUNT), 2);
  // The 4 is the room in the array, counted in items; the result is how many indices were written,
  // here 0 and 2.
  EXPECT_EQ(Send(kMultiList, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(indices)), 2);
  EXPECT_EQ(indices[1], 2);
  ASSERT_TRUE(ui::Select(dialog_, kMultiList, 1));  // a plain click keeps only that item
  EXPECT_EQ(ui::Selection(dialog_, kMultiList), (std::vector<int>{1}));
  // An index of -1 applies the change to all the items at once.
  Send(kMultiList, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(Send(kMultiList, LB_GETSELCOUNT), 3);
}

// Takes the place of the recording procedure to play an owner that handles list keys itself. The
// low word of wParam is the key and the high word the caret item. The answer -2 tells the list
// that nothing is left for it to do, and it is returned directly, not through DWL_MSGRESULT.
INT_PTR TakesEveryKeyProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_VKEYTOITEM) return FALSE;
  Seen().push_back(Line("VKEYTOITEM", LOWORD(wParam), HIWORD(wParam)));
  return -2;
}

TEST_F(ControlsTest, ArrowKeysMoveTheSelectionUnlessTheOwnerTakesThem) {
  for (const char16_t* text : {u"a", u"b", u"c"}) SendText(kSortedList, LB_ADDSTRING, text);
  ASSERT_TRUE(ui::Select(dialog_, kSortedList, 0));
  TakeSeen();
  ASSERT_TRUE(ui::PressKey(dialog_, VK_DOWN));
  EXPECT_EQ(TakeSeen(), Lines{Command(kSortedList, LBN_SELCHANGE)});
  EXPECT_EQ(ui::Selection(dialog_, kSortedList), std::vector<int>{1});

  HWND list = GetDlgItem(dialog_, kSortedList);
  // The list asks its owner about keys only with this style, so it is added after the plain arrow
  // key has been tried.
  SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | LBS_WANTKEYBOARDINPUT);
  // The dialog procedure answering nothing leaves the key to the list.
  ASSERT_TRUE(ui::PressKey(dialog_, VK_DOWN));
  EXPECT_EQ(ui::Selection(dialog_, kSortedList), std::vector<int>{2});
  SetWindowLongPtrW(dialog_, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&TakesEveryKeyProc));
  TakeSeen();
  ASSERT_TRUE(ui::PressKey(dialog_, VK_UP));
  // The owner is told the key and the caret item, 2, and the selection then stays at 2 although
  // the key was Up.
  EXPECT_EQ(TakeSeen(), Lines{Line("VKEYTOITEM", VK_UP, 2)});
  EXPECT_EQ(ui::Selection(dialog_, kSortedList), std::vector<int>{2});
  // Puts the recording procedure back for the rest of the dialog's life, which includes its
  // destruction in TearDown().
  SetWindowLongPtrW(dialog_, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
}

TEST_F(ControlsTest, DropDownListSelectionSendsTheDropSequence) {
  for (const char16_t* text : {u"Letter", u"A4"}) {
    const LRESULT at = SendText(kPaperList, CB_ADDSTRING, text);
    // Ties the item data to the index: "Letter" gets 10 and "A4" gets 11. The list is not sorted,
    // so the items keep the order in which they were added.
    Send(kPaperList, CB_SETITEMDATA, static_cast<WPARAM>(at), at + 10);
  }
  EXPECT_EQ(Send(kPaperList, CB_SETCURSEL, 0), 0);
  EXPECT_EQ(ui::Text(dialog_, kPaperList), u"Letter");
  EXPECT_EQ(Send(kPaperList, CB_SETCURSEL, 5), CB_ERR);
  // A drop-down list has no edit field whose length could be limited, so the message fails. Typing
  // is refused at the end for the same reason.
  EXPECT_EQ(Send(kPaperList, CB_LIMITTEXT, 4), CB_ERR);
  EXPECT_TRUE(TakeSeen().empty());

  ASSERT_TRUE(ui::Select(dialog_, kPaperList, u"A4"));
  // The order matters to dialog code that reacts to it: CBN_SELENDOK arrives while the list is
  // still open, and CBN_SELCHANGE after CBN_CLOSEUP.
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_KILLFOCUS), Command(kPaperList, CBN_SETFOCUS),
                               Command(kPaperList, CBN_DROPDOWN), Command(kPaperList, CBN_SELENDOK),
                               Command(kPaperList, CBN_CLOSEUP), Command(kPaperList, CBN_SELCHANGE)}));
  EXPECT_EQ(Send(kPaperList, CB_GETCURSEL), 1);
  EXPECT_EQ(Send(kPaperList, CB_GETITEMDATA, 1), 11);
  EXPECT_EQ(ui::Text(dialog_, kPaperList), u"A4");
  EXPECT_EQ(Send(kPaperList, CB_GETITEMDATA, 2), CB_ERR);
  EXPECT_FALSE(ui::Type(dialog_, kPaperList, u"x"));
}

TEST_F(ControlsTest, SortedDropDownEditsTextWithEditNotificationsOnlyForTheUser) {
  for (const char16_t* text : {u"beta", u"Alpha"}) SendText(kSortedCombo, CB_ADDSTRING, text);
  EXPECT_EQ(ui::Items(dialog_, kSortedCombo), (std::vector<std::u16string>{u"Alpha", u"beta"}));
  // Unlike a plain edit, which reports text set by code, the edit field of a combo box stays
  // silent.
  SetDlgItemTextW(dialog_, kSortedCombo, u"typed by code");
  EXPECT_TRUE(TakeSeen().empty());
  // The typed text replaces what the code had set. Each character sends CBN_EDITUPDATE and then
  // CBN_EDITCHANGE, the combo box's own codes in place of EN_UPDATE and EN_CHANGE.
  ASSERT_TRUE(ui::Type(dialog_, kSortedCombo, u"ab"));
  EXPECT_EQ(TakeSeen(), (Lines{Command(kName, EN_KILLFOCUS), Command(kSortedCombo, CBN_SETFOCUS),
                               Command(kSortedCombo, CBN_EDITUPDATE), Command(kSortedCombo, CBN_EDITCHANGE),
                               Command(kSortedCombo, CBN_EDITUPDATE), Command(kSortedCombo, CBN_EDITCHANGE)}));
  EXPECT_EQ(ui::Text(dialog_, kSortedCombo), u"ab");
  ASSERT_TRUE(ui::Select(dialog_, kSortedCombo, 1));
  EXPECT_EQ(ui::Text(dialog_, kSortedCombo), u"beta");
}

TEST_F(ControlsTest, OwnerDrawnComboWithoutStringsKeepsItemDataAndDrawsItsSelection) {
  // An owner-drawn combo box without strings keeps lParam itself as the item data. Reading 0x1234
  // as a pointer to text would be a fault.
  EXPECT_EQ(Send(kDrawnCombo, CB_ADDSTRING, 0, 0x1234), 0);
  EXPECT_EQ(Send(kDrawnCombo, CB_GETITEMDATA, 0), 0x1234);
  ASSERT_TRUE(ui::Select(dialog_, kDrawnCombo, 0));
  const Lines seen = TakeSeen();
  EXPECT_NE(std::find(seen.begin(), seen.end(), Line("DRAWITEM", kDrawnCombo, 0)), seen.end());
}

TEST_F(ControlsTest, ScrollBarReportsTheUsersScrollAndMovesOnlyByMessage) {
  // The highest position is the maximum less the page plus one, 100 - 10 + 1 = 91, so the 95 asked
  // for is cut to 91.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 95, 0};
  HWND bar = GetDlgItem(dialog_, kScroll);
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 91);  // the page covers 91..100
  ASSERT_TRUE(ui::Scroll(dialog_, kScroll, SB_LINERIGHT));
  ASSERT_TRUE(ui::Scroll(dialog_, kScroll, SB_THUMBTRACK, 40));
  EXPECT_EQ(TakeSeen(), (Lines{Line("HSCROLL", SB_LINERIGHT, 0), Line("HSCROLL", SB_ENDSCROLL, 0),
                               Line("HSCROLL", SB_THUMBTRACK, 40), Line("HSCROLL", SB_ENDSCROLL, 0)}));
  // The bar reports a scroll but does not move; its owner has to set the position, so it still
  // stands at 91 after a drag to 40.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
  // Returns the previous position, 91, and cuts the new one to the minimum, 0.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 91);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  EXPECT_EQ(GetScrollPos(dialog_, SB_HORZ), 0);
}

TEST_F(ControlsTest, UpDownAsksItsParentMovesWritesItsBuddyAndReports) {
  Send(kCopiesSpin, UDM_SETRANGE32, 1, 3);
  // Setting the position by message writes the buddy's text, and the edit reports that, but no
  // DELTAPOS or VSCROLL is sent.
  Send(kCopiesSpin, UDM_SETPOS32, 0, 1);
  EXPECT_EQ(TakeSeen(), (Lines{Command(kCopies, EN_UPDATE), Command(kCopies, EN_CHANGE)}));
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, 2));
  // Each step asks first, with the current position and the change, then writes the buddy, then
  // reports the new position. Two steps go 1 to 2 to 3, and a single SB_ENDSCROLL closes them.
  EXPECT_EQ(TakeSeen(),
            (Lines{Line("DELTAPOS", 1, 1), Command(kCopies, EN_UPDATE), Command(kCopies, EN_CHANGE),
                   Line("VSCROLL", SB_THUMBPOSITION, 2), Line("DELTAPOS", 2, 1), Command(kCopies, EN_UPDATE),
                   Command(kCopies, EN_CHANGE), Line("VSCROLL", SB_THUMBPOSITION, 3),
                   Line("VSCROLL", SB_ENDSCROLL, 3)}));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"3");
  // A click at the end still asks the parent, which may turn the number round.
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, 1));
  EXPECT_EQ(TakeSeen(), (Lines{Line("DELTAPOS", 3, 1), Command(kCopies, EN_UPDATE), Command(kCopies, EN_CHANGE),
                               Line("VSCROLL", SB_THUMBPOSITION, 3), Line("VSCROLL", SB_ENDSCROLL, 3)}));

  // The buddy's text is read before each click; the user's number outside the range is
  // not taken.
  ASSERT_TRUE(ui::Type(dialog_, kCopies, u"2"));
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, -1));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"1");
  ASSERT_TRUE(ui::Type(dialog_, kCopies, u"9"));
  BOOL error = FALSE;
  // The 9 typed by the user lies outside 1..3, so the control answers with its last valid
  // position, 1, and raises the error flag. The 16-bit form of the message reports the same error
  // in its high word.
  EXPECT_EQ(Send(kCopiesSpin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1);
  EXPECT_EQ(error, TRUE);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(Send(kCopiesSpin, UDM_GETPOS))), 1);
}

TEST_F(ControlsTest, UpDownRangesWrapAndThousands) {
  HWND spin = GetDlgItem(dialog_, kCopiesSpin);
  EXPECT_EQ(Send(kCopiesSpin, UDM_GETRANGE), MAKELONG(0, 100));  // upper 0, lower 100
  EXPECT_EQ(reinterpret_cast<HWND>(Send(kCopiesSpin, UDM_GETBUDDY)), GetDlgItem(dialog_, kCopies));
  // This message packs the upper limit in the low word and the lower in the high word, so the
  // range becomes 0..5000. UDM_SETRANGE32 takes the lower limit first.
  Send(kCopiesSpin, UDM_SETRANGE, 0, MAKELPARAM(5000, 0));
  Send(kCopiesSpin, UDM_SETPOS, 0, MAKELPARAM(1234, 0));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"1,234");
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, 1));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"1,235");

  // With wrapping on, a step up from 5000 lands on 0 and a step down from 0 on 5000. The second
  // style drops the separator, so the text is "5000" and not "5,000".
  SetWindowLongW(spin, GWL_STYLE, GetWindowLongW(spin, GWL_STYLE) | UDS_WRAP | UDS_NOTHOUSANDS);
  Send(kCopiesSpin, UDM_SETPOS32, 0, 5000);
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, 1));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"0");
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, -1));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"5000");
}

// However many steps are asked, a spin goes no further than the range's end in the
// direction asked, and costs no more clicks than the control has views: past the end or
// round and round a wrapping range. No steps click nothing, and are no failure.
TEST_F(ControlsTest, ASpinFarPastItsRangeStopsAtTheEndAskedAfterFewClicks) {
  // Counts one DELTAPOS per click, since the control asks its parent before it moves.
  const auto clicks = [](const Lines& seen) { return std::count_if(seen.begin(), seen.end(), [](const std::string& line) {
                                                return line.rfind("DELTAPOS", 0) == 0;
                                              }); };
  Send(kCopiesSpin, UDM_SETRANGE32, 1, 3);
  Send(kCopiesSpin, UDM_SETPOS32, 0, 2);
  TakeSeen();
  // The rows run in order and each starts where the one before it ended: from 2 one click reaches
  // 3, then none, then two down to 1, two up to 3 and two down again. INT_MIN is included because
  // its negation does not fit in an int.
  const struct {
    int steps;
    const char16_t* shown;
    long clicks;
  } spins[] = {{1000000, u"3", 1}, {0, u"3", 0}, {INT_MIN, u"1", 2}, {INT_MAX, u"3", 2}, {-1000000, u"1", 2}};
  for (const auto& spin : spins) {
    ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, spin.steps));
    EXPECT_EQ(ui::Text(dialog_, kCopies), spin.shown) << spin.steps;
    EXPECT_EQ(clicks(TakeSeen()), spin.clicks) << spin.steps;
  }

  // A range of 5 that wraps: 1,000,003 clicks end where 3 do, after one turn and 3.
  HWND control = GetDlgItem(dialog_, kCopiesSpin);
  SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | UDS_WRAP);
  Send(kCopiesSpin, UDM_SETRANGE32, 0, 4);
  Send(kCopiesSpin, UDM_SETPOS32, 0, 0);
  TakeSeen();
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, 1000003));
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"3");
  // 1,000,003 leaves 3 when divided by 5, so one turn of 5 clicks and 3 more are enough.
  EXPECT_EQ(clicks(TakeSeen()), 8);
  ASSERT_TRUE(ui::Spin(dialog_, kCopiesSpin, INT_MIN));  // 2147483648 = 5 * 429496729 + 3
  EXPECT_EQ(ui::Text(dialog_, kCopies), u"0");
  // From 3, going down by the remainder 3 ends at 0. The bound of 10 is two full turns.
  EXPECT_LE(clicks(TakeSeen()), 10);
}

}  // namespace
