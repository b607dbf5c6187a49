// The tab control: tabs kept with their texts and data, the current tab, and the user's
// click asking the parent first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowTypes.h"
#include "support/DialogTemplateBuilder.h"
#include "support/WorldTest.h"

namespace {

using B = plat::test::DialogTemplateBuilder;
constexpr int kTabs = 10;

// The procedure and the tests share this log. It is static and so outlives a test, which is why
// SetUp empties it.
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}
bool gRefuse = false;

// Logs each WM_NOTIFY with the index TCM_GETCURSEL gives at that moment. A move from tab 0 to tab
// 2 therefore reads "changing 0", still the old tab, and then "change 2", already the new one.
INT_PTR TabsProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_NOTIFY) return FALSE;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  const int current = static_cast<int>(SendDlgItemMessageW(dialog, kTabs, TCM_GETCURSEL, 0, 0));
  Seen().push_back((header->code == TCN_SELCHANGING ? "changing " : "change ") + std::to_string(current));
  // A dialog procedure's return value tells just that the message was handled; the answer to a
  // notification travels through DWL_MSGRESULT. Nonzero for TCN_SELCHANGING keeps the current tab,
  // and other codes get 0.
  SetWindowLongPtrW(dialog, DWL_MSGRESULT, header->code == TCN_SELCHANGING && gRefuse);
  return TRUE;
}

class TabControlTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Seen().clear();
    gRefuse = false;
    B builder(false);
    builder.Style(WS_POPUP | WS_VISIBLE).Rect(0, 0, 160, 100).Font(8, u"MS Shell Dlg");
    builder.Add(B::Item(u"SysTabControl32", kTabs, {}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 150, 90));
    bytes_ = builder.Bytes();
    dialog_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()), nullptr,
                                         &TabsProc, 0);
    ASSERT_NE(dialog_, nullptr);
    for (const char16_t* title : {u"First Page", u"Other Pages", u"Back Cover"}) {
      const int index = Count();
      // The count before insertion is the next free index, so tabs are appended, and their data
      // become 100, 101 and 102. The mask must name both TCIF_TEXT and TCIF_PARAM for the text and
      // the data to be taken.
      TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, const_cast<LPWSTR>(title), 0, 0, static_cast<LPARAM>(index + 100)};
      ASSERT_EQ(Send(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)), index);
    }
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    WorldTest::TearDown();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(dialog_, kTabs, message, wParam, lParam);
  }
  int Count() { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }

  std::vector<uint8_t> bytes_;
  HWND dialog_ = nullptr;
};

TEST_F(TabControlTest, KeepsTabsAndTheFirstInsertedIsCurrent) {
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Send(TCM_GETCURSEL), 0);
  char16_t text[32] = {};
  // For reading, the caller supplies the buffer and its capacity of 32 characters; the control
  // fills both in place.
  TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 32, 0, 0};
  ASSERT_TRUE(Send(TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Other Pages");
  EXPECT_EQ(item.lParam, 101);
  // Three tabs have the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(Send(TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&item)));
  // Setting the current tab by message notifies nobody; deleting it leaves none current.
  EXPECT_EQ(Send(TCM_SETCURSEL, 2), 0);
  EXPECT_EQ(Send(TCM_SETCURSEL, 7), -1);
  EXPECT_TRUE(Send(TCM_DELETEITEM, 2));
  EXPECT_EQ(Send(TCM_GETCURSEL), -1);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(TabControlTest, UserClickAsksTheParentWhichMayRefuse) {
  ASSERT_TRUE(plat::ui::Select(dialog_, kTabs, u"Back Cover"));
  EXPECT_EQ(Send(TCM_GETCURSEL), 2);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"changing 0", "change 2"}));
  Seen().clear();
  gRefuse = true;
  // The refusal shows in three places: Select returns false, tab 2 stays current, and no "change"
  // line follows the "changing 2".
  EXPECT_FALSE(plat::ui::Select(dialog_, kTabs, 0));
  EXPECT_EQ(Send(TCM_GETCURSEL), 2);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"changing 2"}));
  EXPECT_FALSE(plat::ui::Select(dialog_, kTabs, 5));
}

}  // namespace
