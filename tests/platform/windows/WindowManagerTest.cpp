// Windows and messages: the tree, stale handles, posting, registered messages, timers,
// focus, window longs and subclassing, geometry, cursors and help.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "support/WorldTest.h"

namespace {

std::vector<std::string>& MessageLog() {
  static std::vector<std::string> log;
  return log;
}

// Reads up to 31 characters and the terminator, then cuts the string to the length returned. Each
// character is narrowed to a char, which suits the ASCII names used here. It is also called during
// WM_NCDESTROY, so the window's text must still be readable then.
std::string NameOf(HWND window) {
  std::u16string text(32, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), 32)));
  return std::string(text.begin(), text.end());
}

// Most messages are logged and then passed on to DefWindowProcW. Two are answered here: WM_HELP
// with TRUE, which keeps it from going on to the default handling, and WM_USER + 7 with 42, a
// value a test can recognise as this procedure's own.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: MessageLog().push_back("destroy " + NameOf(window)); break;
    case WM_NCDESTROY: MessageLog().push_back("ncdestroy " + NameOf(window)); break;
    case WM_SETFOCUS: MessageLog().push_back("setfocus " + NameOf(window)); break;
    case WM_KILLFOCUS: MessageLog().push_back("killfocus " + NameOf(window)); break;
    case WM_TIMER: MessageLog().push_back("timer " + std::to_string(wParam)); break;
    case WM_ENABLE: MessageLog().push_back("enable " + std::to_string(wParam)); break;
    case WM_HELP: MessageLog().push_back("help at " + NameOf(window)); return TRUE;
    case WM_USER + 7: MessageLog().push_back("user " + std::to_string(wParam)); return 42;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WindowManagerTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MessageLog().clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &LoggingProc;
    // Sixteen bytes hold two 8-byte pointers, at offsets 0 and 8. The test of the extra bytes
    // depends on this size.
    windowClass.cbWndExtra = 16;
    windowClass.lpszClassName = u"TestWindow";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
  }
  // With a parent the window is a visible child and `id` travels in the menu argument, as it does
  // for child windows. Without one it is a popup that starts hidden, and `id` should stay 0, since
  // the argument would then mean a menu. Position 10, 20 and size 100 by 50 are the numbers the
  // geometry test counts with.
  HWND Make(const char16_t* name, HWND parent = nullptr, int id = 0) {
    const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    return CreateWindowExW(0, u"TestWindow", name, style, 10, 20, 100, 50, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
};

TEST_F(WindowManagerTest, StaleHandlesFailAndAreNeverReused) {
  HWND window = Make(u"first");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageW(window, WM_USER + 7, 1, 0), 42);
  ASSERT_TRUE(DestroyWindow(window));
  const std::vector<std::string> destroyed = {"user 1", "destroy first", "ncdestroy first"};
  EXPECT_EQ(MessageLog(), destroyed);

  // The error is cleared first, so the code read below must come from the send to the stale
  // handle.
  SetLastError(0);
  EXPECT_EQ(SendMessageW(window, WM_USER + 7, 1, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(SetWindowTextW(window, u"x"));
  EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), 0);
  HWND next = Make(u"second");
  EXPECT_NE(next, window);
  // The three lines are those from before the handle went stale: the refused calls reached no
  // procedure, and creating the second window logs nothing.
  EXPECT_EQ(MessageLog().size(), 3u);
}

TEST_F(WindowManagerTest, DestroyReachesParentsBeforeChildrenAndFreesChildrenFirst) {
  HWND parent = Make(u"parent");
  HWND child = Make(u"child", parent, 5);
  Make(u"grandchild", child, 6);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetDlgItem(parent, 5), child);
  EXPECT_EQ(GetDlgCtrlID(child), 5);
  DestroyWindow(parent);
  // WM_DESTROY travels from the parent down while the children still exist, and WM_NCDESTROY comes
  // back from the innermost window up. A parent can thus still use its children in WM_DESTROY but
  // no longer in WM_NCDESTROY.
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"destroy parent", "destroy child", "destroy grandchild",
                                             "ncdestroy grandchild", "ncdestroy child", "ncdestroy parent"}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(plat::Current<plat::WindowManager>().WindowCount(), 0u);
}

TEST_F(WindowManagerTest, PostedMessagesWaitForThePumpAndArriveInOrder) {
  HWND window = Make(u"w");
  PostMessageW(window, WM_USER + 7, 1, 0);
  PostMessageW(window, WM_USER + 7, 2, 0);
  EXPECT_TRUE(MessageLog().empty());
  MSG message{};
  // PM_NOREMOVE copies the first message and leaves it queued, so the pump below still delivers
  // both.
  EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 1u);
  plat::ui::Pump();
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"user 1", "user 2"}));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

// A registered message number is known only at run time and cannot be a case label, hence the
// comparison. The number is fetched once, when the first message arrives, and must equal the one
// the sender gets for the same string.
LRESULT AgentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static const UINT request = RegisterWindowMessageW(u"RUZUR_CLIENT_REQUEST");
  if (message == request) {
    MessageLog().push_back("request " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 0;
  }
  return message == WM_USER ? 99 : DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WindowManagerTest, FakeAgentWindowIsFoundByClassAndAnswersItsRegisteredMessage) {
  EXPECT_EQ(FindWindowW(u"ruzur", nullptr), nullptr);
  WNDCLASSW agentClass{};
  agentClass.lpfnWndProc = &AgentProc;
  agentClass.lpszClassName = u"ruzur";
  ASSERT_NE(RegisterClassW(&agentClass), 0);
  // A second registration under the same name returns 0 and leaves the first class in force, so
  // the window below is still created from it.
  EXPECT_EQ(RegisterClassW(&agentClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND agent = CreateWindowExW(0, u"ruzur", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

  const UINT request = RegisterWindowMessageW(u"RUZUR_CLIENT_REQUEST");
  // Registered messages are numbered from 0xC000 to 0xFFFF, above the WM_USER and WM_APP ranges,
  // so they cannot collide with a window's private messages.
  EXPECT_GE(request, 0xC000u);
  // The string is compared without regard to case, and so is the class name in FindWindowW below.
  EXPECT_EQ(RegisterWindowMessageW(u"ruzur_client_request"), request);
  EXPECT_NE(RegisterWindowMessageW(u"OTHER"), request);
  EXPECT_EQ(FindWindowW(u"RUZUR", nullptr), agent);
  // A title that is given must match as well. The agent's title is empty, so the class alone is
  // not enough here.
  EXPECT_EQ(FindWindowW(u"ruzur", u"titled"), nullptr);
  EXPECT_EQ(SendMessageW(FindWindowW(u"ruzur", nullptr), request, 3, 6), 0);
  EXPECT_EQ(SendMessageW(agent, request, 3, 1), 0);
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"request 3 6", "request 3 1"}));
}

TEST_F(WindowManagerTest, TimersFireOnThePlatformClockUntilKilled) {
  // The clock is put under the test's control before the timer is set, so the period is counted in
  // manual time. After 249 ms nothing is due; one more makes 250 and the first tick, and another
  // 250 brings the second at 500.
  plat::Current<plat::Clock>().SetManual(plat::Clock::TimePoint{});
  HWND window = Make(u"w");
  ASSERT_NE(SetTimer(window, 19283, 250, nullptr), 0u);
  plat::ui::Wait(249);
  EXPECT_TRUE(MessageLog().empty());
  plat::ui::Wait(1);
  plat::ui::Wait(250);
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"timer 19283", "timer 19283"}));
  EXPECT_TRUE(KillTimer(window, 19283));
  // The first call removed the timer, so the second finds none and fails.
  EXPECT_FALSE(KillTimer(window, 19283));
  plat::ui::Wait(1000);
  EXPECT_EQ(MessageLog().size(), 2u);
  SetTimer(window, 1, 10, nullptr);
  // The timer is left running on purpose: destroying its window must remove it too.
  DestroyWindow(window);
  EXPECT_EQ(plat::Current<plat::WindowManager>().TimerCount(), 0u);
}

TEST_F(WindowManagerTest, FocusMovesWithKillThenSetAndEnableReportsThePreviousState) {
  HWND parent = Make(u"parent");
  HWND a = Make(u"a", parent, 1);
  HWND b = Make(u"b", parent, 2);
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  // The old window hears WM_KILLFOCUS before the new one hears WM_SETFOCUS. The first SetFocus had
  // no previous window, so it logs a single line and returns null.
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"setfocus a", "killfocus a", "setfocus b"}));
  MessageLog().clear();
  EXPECT_EQ(EnableWindow(b, FALSE), FALSE);  // was enabled
  EXPECT_EQ(EnableWindow(b, FALSE), TRUE);   // was disabled: no second WM_ENABLE
  EXPECT_EQ(GetFocus(), nullptr);            // a disabled window loses the focus
  // Focus is taken away before WM_ENABLE arrives, and the second, redundant call adds no line.
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"killfocus b", "enable 0"}));
  EXPECT_FALSE(IsWindowEnabled(b));
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_EQ(ShowWindow(b, SW_HIDE), TRUE);
  EXPECT_EQ(ShowWindow(b, SW_HIDE), FALSE);
  EXPECT_FALSE(IsWindowVisible(b));
  // A window counts as visible only if its ancestors are too. Child `a` has had WS_VISIBLE from
  // the start, but its popup parent was hidden until now.
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(a));
}

// Forwards to the procedure kept in GWLP_USERDATA and adds 1 to its result, so the caller can tell
// that the answer passed through here.
LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_USER + 7) MessageLog().push_back("subclass saw " + std::to_string(wParam));
  return CallWindowProcW(original, window, message, wParam, lParam) + 1;
}

TEST_F(WindowManagerTest, SubclassingThroughTheWindowProcedureLong) {
  HWND window = Make(u"w");
  const LONG_PTR original = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
  EXPECT_EQ(original, reinterpret_cast<LONG_PTR>(&LoggingProc));
  // The original procedure must be stored before the next message reaches the window, since
  // SubclassProc reads it from here for each one.
  SetWindowLongPtrW(window, GWLP_USERDATA, original);
  // The subclass logs first, the original then logs and answers 42, and the subclass makes it 43.
  EXPECT_EQ(SendMessageW(window, WM_USER + 7, 3, 0), 43);
  EXPECT_EQ(MessageLog(), (std::vector<std::string>{"subclass saw 3", "user 3"}));
}

TEST_F(WindowManagerTest, WindowExtraBytesHoldPointersAndRefuseIndexesPastTheirEnd) {
  HWND window = Make(u"w");
  int target = 0;
  // The pointer fills bytes 8 to 15, and the 4-byte value set at 0 fills bytes 0 to 3, so the two
  // do not overlap. Setting a value returns the one held before, here 0.
  EXPECT_EQ(SetWindowLongPtrW(window, 8, reinterpret_cast<LONG_PTR>(&target)), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 8), reinterpret_cast<LONG_PTR>(&target));
  EXPECT_EQ(SetWindowLongW(window, 0, 7), 0);
  EXPECT_EQ(GetWindowLongW(window, 0), 7);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(window, 12), 0);  // 12 + 8 > 16
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // Negative indexes name built-in values such as GWL_STYLE. -100 is none of them and is refused
  // like an offset past the end.
  EXPECT_EQ(SetWindowLongW(window, -100, 1), 0);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), static_cast<LONG>(WS_POPUP));
}

TEST_F(WindowManagerTest, DialogItemNumbers) {
  HWND parent = Make(u"parent");
  EXPECT_TRUE(
      CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(9), nullptr, nullptr));
  // Spaces around a number are allowed, but "12a", "-" and empty text fail as a whole and give 0.
  // Unsigned numbers reach 4294967295 and take no minus sign. Signed ones run from -2147483648,
  // returned as 0x80000000, so 2147483648 is one too large.
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    bool translated;
    UINT value;
  } cases[] = {
      {u"42", FALSE, true, 42},       {u"  17 ", FALSE, true, 17},
      {u"-5", TRUE, true, static_cast<UINT>(-5)},
      {u"-5", FALSE, false, 0},       {u"4294967295", FALSE, true, 4294967295u},
      {u"4294967296", FALSE, false, 0}, {u"2147483648", TRUE, false, 0},
      {u"-2147483648", TRUE, true, 0x80000000u},
      {u"12a", FALSE, false, 0},      {u"", FALSE, false, 0},
      {u"-", TRUE, false, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(parent, 9, c.text);
    // Starting from -1 shows whether the flag is written: left untouched, it would count as
    // translated and fail the cases that expect false.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(parent, 9, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated != FALSE, c.translated);
  }
  SetDlgItemInt(parent, 9, static_cast<UINT>(-12), TRUE);
  EXPECT_EQ(plat::ui::Text(parent, 9), u"-12");
  // The same 32 bits are written differently by sign: -12 becomes 4294967296 - 12 = 4294967284.
  SetDlgItemInt(parent, 9, static_cast<UINT>(-12), FALSE);
  EXPECT_EQ(plat::ui::Text(parent, 9), u"4294967284");
}

TEST_F(WindowManagerTest, DialogUnitsAndRectangles) {
  HWND parent = Make(u"parent");
  HWND child = Make(u"child", parent, 1);
  // Dialog units are scaled by 6/4 across and 13/8 down for this font: 4 becomes 6, 10 becomes 15,
  // and 8 becomes 13.
  RECT rect{4, 8, 10, 21};
  ASSERT_TRUE(MapDialogRect(parent, &rect));
  EXPECT_EQ(rect.left, 6);
  EXPECT_EQ(rect.top, 13);
  EXPECT_EQ(rect.right, 15);
  EXPECT_EQ(rect.bottom, 34);  // 21 * 13 / 8 = 34.1
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  RECT screen{};
  GetWindowRect(child, &screen);
  // The child's 10, 20 count from its parent, which itself stands at 10, 20 on the screen, giving
  // 20, 40.
  EXPECT_EQ(screen.left, 20);
  EXPECT_EQ(screen.top, 40);
  // SWP_NOMOVE makes the call ignore the 0, 0 position, so just the size changes.
  SetWindowPos(child, nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(child, &screen);
  EXPECT_EQ(screen.right - screen.left, 30);
  POINT point{25, 45};
  ScreenToClient(child, &point);
  EXPECT_EQ(point.x, 5);
  // Points are in the parent's client coordinates. After the resize the child covers 10 to 40
  // across and 20 to 60 down: 12, 22 lies in it, 90, 45 just in the parent, and 500, 5 outside
  // both.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{12, 22}), child);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{90, 45}), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{500, 5}), nullptr);
}

// A closed combo box is its selection field: below it lies whatever is there.
TEST_F(WindowManagerTest, APointBelowAClosedComboBoxFindsWhatLiesThere) {
  HWND parent = Make(u"parent");
  // The height of 45 includes the drop-down list. Taken literally the combo box would reach from 2
  // to 47 and cover the point at 35, which belongs to the static control spanning 30 to 45.
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 2, 80, 45, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  HWND below = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 5, 30, 80, 15, parent,
                               reinterpret_cast<HMENU>(8), nullptr, nullptr);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{10, 12}), combo);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{10, 35}), below);
}

TEST_F(WindowManagerTest, HelpFromAChildReachesItsParentAndWinHelpIsRecorded) {
  HWND parent = Make(u"parent");
  HWND child = Make(u"child", parent, 3);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 3, child, 0, {}};
  // The child's own procedure handles the message, so TRUE is its answer and the line names the
  // child.
  EXPECT_EQ(SendMessageW(child, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
  EXPECT_EQ(MessageLog().back(), "help at child");

  // The pairs are a control id and a help context each, ended by a zero pair. The recorded list
  // leaves out the end mark and keeps 0xFFFFFFFF as it is.
  const DWORD pairs[] = {3, 300, 4, 0xFFFFFFFF, 0, 0};
  WinHelpA(child, "Z410.HLP", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs));
  WinHelpA(parent, "Z410.HLP", HELP_CONTEXT, 332);
  const auto& calls = plat::Current<plat::WindowManager>().HelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].window, child);
  EXPECT_EQ(calls[0].pairs, (std::vector<std::pair<DWORD, DWORD>>{{3, 300}, {4, 0xFFFFFFFF}}));
  EXPECT_EQ(calls[1].file, "Z410.HLP");
  EXPECT_EQ(calls[1].data, 332u);

  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  // System cursors are shared: loading the same one twice gives the same handle, so handles can be
  // compared.
  EXPECT_EQ(wait, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_NE(wait, LoadCursorW(nullptr, IDC_ARROW));
  SetCursor(wait);
  EXPECT_EQ(plat::Current<plat::WindowManager>().Cursor(), wait);
}

}  // namespace
