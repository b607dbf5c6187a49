// Pictures of dialogs and property sheets: every standard control drawn flat, owner-
// drawn controls drawn by their owners through WM_DRAWITEM, compared with golden
// pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/GoldenPicture.h"
#include "platform/gdi/Gdi32.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowPicture.h"
#include "platform/windows/TestDialogs.h"
#include "support/WorldTest.h"

namespace {

using plat::test::AllControlsTemplate;
using plat::test::CompareWithGolden;
using plat::test::GoldenResult;
using plat::test::WorldTest;
using plat::WindowPicture;

// Tests look for this exact value in the picture to tell the owner's pixels from those of the
// dialog.
constexpr COLORREF kOwnerRed = RGB(200, 0, 0);

// The records of WM_DRAWITEM the owner received.
std::vector<DRAWITEMSTRUCT>& DrawItems() {
  static std::vector<DRAWITEMSTRUCT> items;
  return items;
}

// Draws the owner-drawn button red with a black cross, as a program's owner would.
INT_PTR OwnerProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_DRAWITEM) return FALSE;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // The record is copied because the pointer is good only while the message is handled. The copied
  // hDC can be compared later but should not be drawn with.
  DrawItems().push_back(*item);
  // Requests from the owner-drawn combo box are recorded and reported as handled, but nothing is
  // painted for them.
  if (item->CtlType != ODT_BUTTON) return TRUE;
  HBRUSH red = CreateSolidBrush(kOwnerRed);
  FillRect(item->hDC, &item->rcItem, red);
  DeleteObject(red);
  // A single diagonal runs from the top left to the bottom right corner, in whatever pen the
  // device context holds. A test that samples the red must keep off this line.
  MoveToEx(item->hDC, item->rcItem.left, item->rcItem.top, nullptr);
  LineTo(item->hDC, item->rcItem.right, item->rcItem.bottom);
  return TRUE;
}

class WindowPictureTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    DrawItems().clear();
    bytes_ = AllControlsTemplate();
    dialog_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()), nullptr,
                                         &OwnerProc, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // The bitmap is still selected into the device context, and GDI does not delete a selected
    // bitmap, so the context has to go first. Both stay null in a test that draws no picture.
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    DestroyWindow(dialog_);
    WorldTest::TearDown();
  }

  // Gives every control a state a person would notice in the picture.
  void FillControls() {
    CheckDlgButton(dialog_, kDuplex, BST_CHECKED);
    CheckDlgButton(dialog_, kLandscape, BST_CHECKED);
    SetDlgItemTextW(dialog_, kName, u"Office");
    for (const char16_t* paper : {u"Letter", u"Legal", u"A4"}) {
      SendDlgItemMessageW(dialog_, kSortedList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
      SendDlgItemMessageW(dialog_, kPaperList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
    }
    // The sorted list orders its items A4, Legal, Letter, so index 1 is Legal. The paper combo has
    // no sort style and keeps the order of insertion, so index 2 there is A4.
    SendDlgItemMessageW(dialog_, kSortedList, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageW(dialog_, kPaperList, CB_SETCURSEL, 2, 0);
    SetScrollPos(GetDlgItem(dialog_, kScroll), SB_CTL, 50, FALSE);
    EnableWindow(GetDlgItem(dialog_, kCollate), FALSE);
  }

  // Makes a white picture of the given size to draw into. The handles are kept in members for
  // TearDown to free, so call it once in a test; a second call would overwrite the first pair.
  HDC Picture(SIZE size) {
    dc_ = CreateCompatibleDC(nullptr);
    // The depth of 32 bits is asked for outright because a new memory device context holds a 1 by
    // 1 monochrome bitmap, and one made compatible with it would have no colours.
    bitmap_ = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, size.cx, size.cy, WHITENESS);
    return dc_;
  }

  // GetWindowRect answers in screen coordinates, so the centre is converted to the dialog's own
  // before it is used as a place in the picture.
  POINT CentreOf(int id) const {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog_, id), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(dialog_, &centre);
    return centre;
  }

  std::vector<uint8_t> bytes_;
  HWND dialog_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

TEST_F(WindowPictureTest, DialogWithEveryStandardControlMatchesGolden) {
  FillControls();
  HDC dc = Picture(WindowPicture::SizeOf(dialog_));
  ASSERT_TRUE(WindowPicture::Draw(dc, dialog_));
  const GoldenResult result = CompareWithGolden(dc, "window-picture-dialog");
  EXPECT_TRUE(result.same) << result.message;
}

TEST_F(WindowPictureTest, OwnerDrawnButtonIsDrawnByItsOwnerWithItsRecord) {
  HWND picture = GetDlgItem(dialog_, kPicture);
  RECT client{};
  GetClientRect(picture, &client);
  HDC dc = Picture(WindowPicture::SizeOf(dialog_));
  ASSERT_TRUE(WindowPicture::Draw(dc, dialog_));

  std::vector<DRAWITEMSTRUCT> buttons;
  // The owner-drawn combo box sends records too, so the button's are picked out before they are
  // counted.
  for (const DRAWITEMSTRUCT& item : DrawItems()) {
    if (item.CtlType == ODT_BUTTON) buttons.push_back(item);
  }
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].CtlID, static_cast<UINT>(kPicture));
  EXPECT_EQ(buttons[0].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(buttons[0].hwndItem, picture);
  // The item rectangle is in the button's own coordinates, starting at its corner and not at the
  // dialog's, so it ends where the button's client area does.
  EXPECT_EQ(buttons[0].rcItem.right, client.right);
  EXPECT_EQ(buttons[0].rcItem.bottom, client.bottom);
  EXPECT_NE(buttons[0].hDC, nullptr);
  // The owner's pixels stand where the control is, the drawn combo's field is asked
  // for too, and the rest of the dialog is not the owner's red.
  const POINT centre = CentreOf(kPicture);
  // The diagonal passes through the centre, where the pixel would be black. Three to the right and
  // three up is off the line and shows the red fill.
  EXPECT_EQ(GetPixel(dc, centre.x + 3, centre.y - 3), kOwnerRed);
  EXPECT_NE(GetPixel(dc, 2, 2), kOwnerRed);
  bool comboAsked = false;
  for (const DRAWITEMSTRUCT& item : DrawItems()) comboAsked |= item.CtlType == ODT_COMBOBOX && item.CtlID == kDrawnCombo;
  EXPECT_TRUE(comboAsked);
}

TEST_F(WindowPictureTest, HiddenControlIsLeftOutAndDisabledTextIsGrey) {
  ShowWindow(GetDlgItem(dialog_, kPicture), SW_HIDE);
  EnableWindow(GetDlgItem(dialog_, kLabel), FALSE);
  HDC dc = Picture(WindowPicture::SizeOf(dialog_));
  ASSERT_TRUE(WindowPicture::Draw(dc, dialog_));
  EXPECT_TRUE(DrawItems().empty() || DrawItems().front().CtlType != ODT_BUTTON);
  // The face colour here also shows that the dialog paints its background over the white that
  // Picture laid down.
  EXPECT_EQ(GetPixel(dc, CentreOf(kPicture).x, CentreOf(kPicture).y), GetSysColor(COLOR_BTNFACE));
  RECT label{};
  GetWindowRect(GetDlgItem(dialog_, kLabel), &label);
  bool grey = false;
  bool black = false;
  // The label's screen rectangle serves directly as picture coordinates, which works because the
  // dialog stands at 0, 0. One grey pixel is enough to show the text, while a single black one
  // would mean it was drawn as enabled.
  for (LONG y = label.top; y < label.bottom; ++y) {
    for (LONG x = label.left; x < label.right; ++x) {
      grey |= GetPixel(dc, x, y) == GetSysColor(COLOR_GRAYTEXT);
      black |= GetPixel(dc, x, y) == RGB(0, 0, 0);
    }
  }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(black);
}

TEST_F(WindowPictureTest, MissingWindowOrClosedSheetGivesNoPictureAndNoFile) {
  const std::string path = (std::filesystem::current_path() / "window-picture-missing.png").string();
  std::string problem;
  // The label's handle is taken while the dialog exists. Destroying the dialog destroys its
  // children, so the handle is stale when Save gets it.
  HWND gone = GetDlgItem(dialog_, kLabel);
  DestroyWindow(dialog_);
  // Cleared so that TearDown does not use the handle of a dialog already destroyed.
  dialog_ = nullptr;
  EXPECT_FALSE(WindowPicture::Save(gone, path, problem));
  EXPECT_FALSE(problem.empty());
  // The sheet is constructed but not opened, so it has no window to draw.
  plat::PropertySheet closed(nullptr, u"Closed");
  // Emptied so that the second failure has to give its own message.
  problem.clear();
  EXPECT_FALSE(WindowPicture::Save(closed, path, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

INT_PTR PicturePageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

TEST_F(WindowPictureTest, SheetShowsCaptionTabsCurrentPageAndButtons) {
  using B = DialogTemplateBuilder;
  const auto ord = [](WORD value) { return B::Name::Ordinal(value); };
  B builder(false);
  builder.Style(WS_CHILD | DS_SETFONT).Rect(0, 0, 160, 60).Font(8, u"MS Shell Dlg");
  builder.Add(B::Item(ord(B::kButton), 10, u"Copies", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 6, 4, 148, 30));
  builder.Add(B::Item(ord(B::kButton), 11, u"&Collate", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 12, 16, 80, 10));
  // Both pages point into these bytes and do not own them, so the vector has to live as long as
  // the sheet may create a page from it.
  const std::vector<uint8_t> page = builder.Bytes();
  plat::PropertySheet sheet(nullptr, u"Office Properties");
  for (const char16_t* title : {u"Basics", u"Paper"}) {
    PROPSHEETPAGEW record{};
    record.dwSize = PROPSHEETPAGEW_V1_SIZE;
    // The flags decide which fields count: PSP_DLGINDIRECT makes pResource a template in memory,
    // and PSP_USETITLE puts pszTitle on the tab.
    record.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    record.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(page.data());
    record.pszTitle = title;
    record.pfnDlgProc = &PicturePageProc;
    ASSERT_TRUE(sheet.Add(CreatePropertySheetPageW(&record)));
  }
  ASSERT_TRUE(sheet.Open());
  // Pages count from 0, so the golden picture shows "Paper" as the current tab. The sheet has to
  // be open before a page is selected.
  ASSERT_TRUE(sheet.SelectPage(1));
  HDC dc = Picture(WindowPicture::SizeOf(sheet));
  ASSERT_TRUE(WindowPicture::Draw(dc, sheet));
  const GoldenResult result = CompareWithGolden(dc, "window-picture-sheet");
  EXPECT_TRUE(result.same) << result.message;
}

}  // namespace
