/*
 * Runs the timed notice with scripted input and checks what it shows, what it returns and what it
 * gives back. While the notice is up, Run holds the named resource module, keeps a timer going and
 * disables the owner window; all of this is undone before it returns. The checks inside a script
 * therefore see the held state, and those after Run see the released one. Scripts are queued
 * before Run, which does not return until the dialog has closed.
 */
#include "ui/utilities/GTimedDialog.h"

#include <gtest/gtest.h>

#include "UtilitiesTest.h"
#include "platform/gdi/Gdi32.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"

namespace ui::test {
namespace {

namespace act = plat::ui;

constexpr uint16_t kNoticeId = 11540;
constexpr uint16_t kInterval = 10;

// The order decides which control gets which text: title, body, first bold, second bold, footer,
// as the first test reads them back.
std::array<OLWString, GTimedDialog::kTextCount> Texts() {
  return {OLWString(u"Z410 Office"), OLWString(u"LPT1:"), OLWString(u"jsmith"), OLWString(u"Budget.xls"),
          OLWString(u"Room 4")};
}

// Answers the weight of the font a control uses, or -1 if the control reports no font or
// GetObjectW does not fill a whole LOGFONTW. A bold font has 700, so -1 fails the bold check.
LONG WeightOf(HWND dialog, int id) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0));
  return handle != nullptr && GetObjectW(handle, sizeof font, &font) == sizeof font ? font.lfWeight : -1;
}

class GTimedDialogTest : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // The owner starts enabled, so that the tests can see it being disabled and enabled again.
    owner_ = CreateWindowExW(0, u"Owner", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void Script(plat::DialogScripts::Script script) {
    plat::Current<plat::DialogScripts>().QueueById(kNoticeId, std::move(script));
  }
  plat::WindowManager& Windows() { return plat::Current<plat::WindowManager>(); }

  HWND owner_ = nullptr;
};

TEST_F(GTimedDialogTest, TheNoticeShowsItsTextsWithTheOwnerDisabledAndTheModuleHeld) {
  Script([&](HWND dialog) {
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kTitleText), u"Z410 Office");
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kBodyText), u"LPT1:");
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kFirstBoldText), u"jsmith");
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kSecondBoldText), u"Budget.xls");
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kFooterText), u"Room 4");
    for (int id : {GTimedDialog::kFirstBoldText, GTimedDialog::kSecondBoldText, GTimedDialog::kThirdBoldText}) {
      EXPECT_GE(WeightOf(dialog, id), 700) << id;
      // Setting the colour again answers the colour that was set.
      EXPECT_EQ(static_cast<COLORREF>(SendDlgItemMessageW(dialog, id, EM_SETBKGNDCOLOR, 0, 0)),
                GetSysColor(COLOR_BTNFACE))
          << id;
    }
    EXPECT_LT(WeightOf(dialog, GTimedDialog::kTitleText), 700);
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EXPECT_EQ(ResourceModuleUsers(), 1);
    EXPECT_EQ(Windows().TimerCount(), 1u);
    // Three intervals leave room for several ticks, so a tick that closed the dialog or rewrote a
    // text would show in the next checks.
    act::Wait(3 * kInterval);  // the ticks change nothing
    EXPECT_EQ(act::Text(dialog, GTimedDialog::kTitleText), u"Z410 Office");
    EXPECT_TRUE(act::Click(dialog, IDOK));
  });
  GTimedDialog notice(kNoticeId, kInterval, Texts());
  EXPECT_EQ(notice.Run(owner_, u"KZUIRES.DLL"), IDOK);
  // The box was not ticked, so the flag keeps its starting value of 1.
  EXPECT_EQ(notice.ShowAgain(), 1);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(Windows().TimerCount(), 0u);
  EXPECT_EQ(ResourceModuleUsers(), 0);
  EXPECT_EQ(GetResourceModule(), nullptr);
}

TEST_F(GTimedDialogTest, TheDoNotShowBoxClearsTheFlagHowEverTheNoticeEnds) {
  // The result tells how the notice ended and the flag tells whether the box was ticked,
  // independently of each other: ticked and then Escape gives IDCANCEL with a flag of 0.
  const struct {
    bool ticked;
    UINT key;  // 0: the OK button
    INT_PTR result;
  } cases[] = {{true, 0, IDOK}, {true, VK_ESCAPE, IDCANCEL}, {false, VK_ESCAPE, IDCANCEL}};
  for (const auto& c : cases) {
    Script([&](HWND dialog) {
      EXPECT_TRUE(act::Check(dialog, GTimedDialog::kDoNotShowAgain, c.ticked));
      EXPECT_TRUE(c.key == 0 ? act::Click(dialog, IDOK) : act::PressKey(dialog, c.key));
    });
    GTimedDialog notice(kNoticeId, kInterval, Texts());
    EXPECT_EQ(notice.Run(nullptr, u"KZUIRES.DLL"), c.result);
    EXPECT_EQ(notice.ShowAgain(), c.ticked ? 0 : 1);
  }
}

TEST_F(GTimedDialogTest, HelpOpensTheHelpFileAtTheNoticesTopic) {
  Script([](HWND dialog) {
    EXPECT_TRUE(act::Click(dialog, IDHELP));
    // Help must not end the notice: its window is still there after the click, and it takes OK to
    // close it.
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(act::Click(dialog, IDOK));
  });
  GTimedDialog notice(kNoticeId, kInterval, Texts());
  // Set before Run, because the Help click happens while Run is still going.
  notice.SetHelpFile("C:\\WINDOWS\\HELP\\Z410.HLP");
  EXPECT_EQ(notice.Run(nullptr, u"KZUIRES.DLL"), IDOK);
  ASSERT_EQ(Windows().HelpCalls().size(), 1u);
  EXPECT_EQ(Windows().HelpCalls()[0].file, "C:\\WINDOWS\\HELP\\Z410.HLP");
  EXPECT_EQ(Windows().HelpCalls()[0].command, HELP_CONTEXT);
  EXPECT_EQ(Windows().HelpCalls()[0].data, 435u);
}

TEST_F(GTimedDialogTest, AResourceModuleThatDoesNotLoadShowsNothing) {
  GTimedDialog notice(kNoticeId, kInterval, Texts());
  // Run gives up before any dialog is made, so no script run is recorded and the owner stays
  // enabled. A failed LoadResourceModule still counts its caller as a user, so a count of 0 means
  // no such use is left behind.
  EXPECT_EQ(notice.Run(owner_, u"MISSING.DLL"), -1);
  EXPECT_EQ(ResourceModuleUsers(), 0);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(plat::Current<plat::DialogScripts>().Runs().empty());
}

}  // namespace
}  // namespace ui::test
