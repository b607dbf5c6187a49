// Property sheets through the common property sheet entry: the sheet function's
// reasons, pages created lazily, activation, apply, cancel and release in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/DialogTemplateSource.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "support/DialogTemplateBuilder.h"
#include "support/WorldTest.h"

namespace {

using B = plat::test::DialogTemplateBuilder;
using Events = std::vector<std::string>;

// A made-up handle, used as a key: SetUp registers the templates under it and the page records
// name it, so both sides must use the same value.
const HINSTANCE kSheetModule = reinterpret_cast<HINSTANCE>(0x6000);
constexpr WORD kPageTemplate = 400;
constexpr int kPageEdit = 10;

// What the callbacks need to know about one page. The page record's lParam points here, and the
// INIT step fills in the handle, the sheet and the function so that PageProc can report a result
// later.
struct PageData {
  const char* name;
  HPROPSHEETPAGE handle;
  HANDLE sheet;
  PFNCOMPROPSHEET function;
  // When true, PageProc answers PSN_KILLACTIVE with a refusal, so the sheet can neither change
  // page nor accept OK.
  bool refuseLeaving;
};

// The one event list that the sheet function, page procedure, page callback and scripts append to,
// which is what makes their relative order testable. SetUp clears it.
Events& Log() {
  static Events events;
  return events;
}

// Static storage matters: the pages keep pointers to these elements and use them until their
// release callback has run.
PageData gPages[2] = {{"First", nullptr, nullptr, nullptr, false}, {"Second", nullptr, nullptr, nullptr, false}};
// Both flags are read during PROPSHEETUI_REASON_INIT, so a test has to set them before it calls
// CommonPropertySheetUIW.
bool gFailInit = false;
bool gStartOnSecond = true;

// Goes from the window to its page record in DWL_USER and from there to the PageData in lParam.
// Returns null until WM_INITDIALOG has stored the record.
PageData* DataOf(HWND page) {
  auto* record = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWL_USER));
  return record == nullptr ? nullptr : reinterpret_cast<PageData*>(record->lParam);
}

INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Must come before the log line, whose DataOf call reads this slot.
    SetWindowLongPtrW(page, DWL_USER, lParam);
    Log().push_back(std::string("init ") + DataOf(page)->name);
    return TRUE;
  }
  PageData* data = DataOf(page);
  // A dialog can get messages before WM_INITDIALOG, when no record is stored yet.
  if (data == nullptr) return FALSE;
  if (message == WM_DESTROY) Log().push_back(std::string("destroy ") + data->name);
  if (message != WM_NOTIFY) return FALSE;
  const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
  // The code field is unsigned; the cast gives the negative numbers seen in the expected logs:
  // -200 set active, -201 kill active, -202 apply, -203 reset, -209 query cancel.
  Log().push_back(std::string("notify ") + data->name + " " + std::to_string(static_cast<int>(notify->hdr.code)));
  // The answer travels in DWL_MSGRESULT and counts only because the procedure then returns TRUE.
  // Nonzero keeps the page active.
  if (notify->hdr.code == PSN_KILLACTIVE) SetWindowLongPtrW(page, DWL_MSGRESULT, data->refuseLeaving);
  if (notify->hdr.code == PSN_APPLY) {
    // Each applied page reports OK for its own handle. That comes back to SheetFunction as
    // PROPSHEETUI_REASON_SET_RESULT, so two pages give two "reason 3 1" lines.
    data->function(data->sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(data->handle), CPSUI_OK);
  }
  return TRUE;
}

// Logs a page's creation and release. Returning 1 at PSPCB_CREATE lets the page be created; 0
// would prevent it.
UINT PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  const auto* data = reinterpret_cast<const PageData*>(page->lParam);
  Log().push_back(std::string(message == PSPCB_CREATE ? "create " : "release ") + data->name);
  return 1;
}

LONG SheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // Logged before the switch so that the SET_RESULT and DESTROY cases can append their value to
  // this same line.
  Log().push_back("reason " + std::to_string(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      // Returning 0 here makes the whole call fail before any page is added.
      if (gFailInit) return 0;
      for (PageData& data : gPages) {
        PROPSHEETPAGEW page{};
        page.dwSize = PROPSHEETPAGEW_V1_SIZE;
        page.dwFlags = PSP_USECALLBACK | PSP_USETITLE;
        page.hInstance = kSheetModule;
        page.pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
        // The log name is a narrow string and the title a UTF-16 one, so the title is chosen by
        // the name's first letter.
        page.pszTitle = data.name[0] == 'F' ? u"First" : u"Second";
        page.pfnDlgProc = &PageProc;
        page.lParam = reinterpret_cast<LPARAM>(&data);
        page.pfnCallback = &PageCallback;
        data.sheet = info->hComPropSheet;
        data.function = info->pfnComPropSheet;
        data.handle = reinterpret_cast<HPROPSHEETPAGE>(
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
      }
      if (gStartOnSecond) {
        // The start page is given by handle, so this has to follow the loop that obtains the
        // handles. Without it the sheet opens on the first page.
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, reinterpret_cast<LPARAM>(gPages[1].handle), 0);
      }
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      // PSUIHDRF_PROPTITLE adds the word to the title, so "Z410" is shown as "Z410 Properties".
      header->pTitle = u"Z410";
      header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      // Passes the page's result on to the sheet; this is the value the caller finally finds in
      // its result variable.
      info->Result = static_cast<ULONG_PTR>(reinterpret_cast<const SETRESULT_INFO*>(lParam)->Result);
      Log().back() += " " + std::to_string(info->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY: Log().back() += " " + std::to_string(lParam); return 1;
    default: return 0;
  }
}

class PropertySheetTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Log().clear();
    gFailInit = false;
    gStartOnSecond = true;
    // The pages are shared by all tests, so a refusal left set would block the next sheet.
    for (PageData& data : gPages) data.refuseLeaving = false;
    B page;
    page.Style(WS_CHILD | DS_CONTROL).Rect(0, 0, 200, 150).Font(8, u"MS Shell Dlg");
    page.Add(B::Item(B::Name::Ordinal(B::kEdit), kPageEdit, {}, WS_VISIBLE | WS_TABSTOP, 4, 4, 60, 12));
    // Both pages use this one template. It must be registered before a sheet opens, because pages
    // are created from it by module and number.
    plat::Current<plat::DialogTemplateSource>().Add(kSheetModule, MAKEINTRESOURCEW(kPageTemplate), page.Bytes());
  }
  plat::PropertySheetHost& Host() { return plat::Current<plat::PropertySheetHost>(); }
};

TEST_F(PropertySheetTest, TwoPageSheetRunsTheReasonsAndNotificationsInOrder) {
  // The script is queued first because the call below returns only after the sheet has closed.
  Host().Queue([](plat::PropertySheet& sheet) {
    EXPECT_EQ(sheet.Current(), 1);
    EXPECT_EQ(sheet.Page(0), nullptr);  // not created until selected
    EXPECT_EQ(GetParent(sheet.Page(1)), sheet.Window());
    Log().push_back("-- select First");
    EXPECT_TRUE(sheet.SelectPage(u"First"));
    EXPECT_TRUE(plat::ui::Type(sheet.Page(0), kPageEdit, u"x"));
    Log().push_back("-- OK");
    EXPECT_TRUE(sheet.Ok());
  });
  // Starts at a value that is neither OK nor cancel, so the check shows that the call wrote it.
  DWORD result = 7;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &SheetFunction, 0, &result), CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  // Second is asked to let go (-201) before First is even created. OK asks only the active page,
  // First, then applies to both in page order. Both windows are destroyed before either page is
  // released, and the DESTROY reason comes last.
  EXPECT_EQ(Log(), (Events{"reason 0", "reason 1", "create Second", "init Second", "notify Second -200",
                           "-- select First", "notify Second -201", "create First", "init First",
                           "notify First -200", "-- OK", "notify First -201", "notify First -202", "reason 3 1",
                           "notify Second -202", "reason 3 1", "destroy First", "destroy Second", "release First",
                           "release Second", "reason 2 1"}));
  ASSERT_EQ(Host().ShownSheets().size(), 1u);
  EXPECT_EQ(Host().ShownSheets()[0].caption, u"Z410 Properties");
  EXPECT_EQ(Host().ShownSheets()[0].pageTitles, (std::vector<std::u16string>{u"First", u"Second"}));
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

TEST_F(PropertySheetTest, UnscriptedSheetIsCancelledAndReleasesPagesNeverShown) {
  gStartOnSecond = false;
  DWORD result = 7;
  // With no script queued the host cancels the sheet. No page reported a result, so the 7 is
  // overwritten with 0.
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &SheetFunction, 0, &result), CPSUI_CANCEL);
  EXPECT_EQ(result, 0u);
  // Second has no create, init or destroy line, yet it is still released. Cancelling first asks
  // the active page (-209) and then tells it to reset (-203).
  EXPECT_EQ(Log(), (Events{"reason 0", "reason 1", "create First", "init First", "notify First -200",
                           "notify First -209", "notify First -203", "destroy First", "release First",
                           "release Second", "reason 2 0"}));
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
  Host().Queue([](plat::PropertySheet& sheet) {
    // Second is the active page at this point, so both changing page and pressing OK must get past
    // its refusal.
    gPages[1].refuseLeaving = true;
    EXPECT_FALSE(sheet.SelectPage(0));
    EXPECT_FALSE(sheet.Ok());
    EXPECT_EQ(sheet.Current(), 1);
    EXPECT_TRUE(sheet.IsOpen());
    gPages[1].refuseLeaving = false;
    // Apply succeeds once the page agrees and leaves the sheet open, so it can still be cancelled.
    EXPECT_TRUE(sheet.Apply());
    EXPECT_TRUE(sheet.Cancel());
  });
  DWORD result = 0;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &SheetFunction, 0, &result), CPSUI_CANCEL);
  // Apply reported OK through SET_RESULT before the user cancelled.
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
}

TEST_F(PropertySheetTest, FailedInitShowsNoSheet) {
  gFailInit = true;
  DWORD result = 5;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &SheetFunction, 0, &result), ERR_CPSUI_GETLASTERROR);
  // The header is not requested (no "reason 1"), but DESTROY still arrives after a failed INIT.
  EXPECT_EQ(Log(), (Events{"reason 0", "reason 2 0"}));
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(Host().ShownSheets().empty());
}

TEST_F(PropertySheetTest, PageRecordsSmallerThanTheFirstGenerationAreRefused) {
  PROPSHEETPAGEW page{};
  // Just under the smallest accepted size, which is tried next.
  page.dwSize = PROPSHEETPAGEW_V1_SIZE - 4;
  EXPECT_EQ(CreatePropertySheetPageW(&page), nullptr);
  page.dwSize = PROPSHEETPAGEW_V1_SIZE;
  page.dwFlags = PSP_USECALLBACK;
  page.pfnCallback = &PageCallback;
  // Needed although the page is never shown: PageCallback reads the name through it on release.
  page.lParam = reinterpret_cast<LPARAM>(&gPages[0]);
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(handle));
  // The handle is gone after the first call. The second fails without calling the callback again,
  // so the log holds a single release.
  EXPECT_FALSE(DestroyPropertySheetPage(handle));
  EXPECT_EQ(Log(), Events{"release First"});
}

}  // namespace

namespace {

constexpr WORD kCaptionedTemplate = 401;

TEST_F(PropertySheetTest, PageWithoutTitleShowsItsDialogCaption) {
  B captioned;
  captioned.Style(WS_CHILD | DS_CONTROL).Rect(0, 0, 200, 150).Caption(u"Configure").Font(8, u"MS Shell Dlg");
  plat::Current<plat::DialogTemplateSource>().Add(kSheetModule, MAKEINTRESOURCEW(kCaptionedTemplate),
                                                  captioned.Bytes());
  // Built directly, not through CommonPropertySheetUIW, since titles can be read without showing
  // the sheet.
  plat::PropertySheet sheet(nullptr, u"Office Properties");
  for (const bool titled : {false, true}) {
    PROPSHEETPAGEW page{};
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    // Both records carry pszTitle; only the flag differs. Page 0 must therefore ignore "Own Title"
    // and take "Configure" from its template.
    page.dwFlags = titled ? PSP_USETITLE : PSP_DEFAULT;
    page.hInstance = kSheetModule;
    page.pszTemplate = MAKEINTRESOURCEW(kCaptionedTemplate);
    page.pszTitle = u"Own Title";
    ASSERT_TRUE(sheet.Add(CreatePropertySheetPageW(&page)));
  }
  // An arbitrary marker: looking up titles must leave the caller's last error untouched.
  SetLastError(1234);
  EXPECT_EQ(sheet.PageTitle(0), u"Configure");
  EXPECT_EQ(sheet.PageTitle(1), u"Own Title");
  EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
