/*
 * Checks that an owner-drawn button gets its pixels from its owner. Updating the button brings
 * WM_DRAWITEM to OwnerProc, which fills the item through the context in the message; the red must
 * then show in a context fetched afterwards with GetDC, and the window must save as a PNG. SetUp
 * creates the owner first, as the button needs it for a parent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/system/LastError.h"
#include "platform/windows/User32.h"
#include "support/WorldTest.h"

namespace {

// The owner paints every owner-drawn item red with the context it is handed.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(item->hDC, &item->rcItem, red);
    DeleteObject(red);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WindowDcTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &OwnerProc;
    windowClass.lpszClassName = u"Owner";
    // The class has to exist before a window can be made from it.
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    owner_ = CreateWindowExW(0, u"Owner", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  HWND owner_ = nullptr;
};

TEST_F(WindowDcTest, OwnerDrawnButtonsAreDrawnThroughARealContext) {
  // For a child window the menu argument carries the control's id.
  HWND button = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 20, 8, owner_,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(1070)), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  // Paints at once, without a message loop, so the pixels are there to be read below.
  UpdateWindow(button);
  HDC dc = GetDC(button);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 19, 7), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 20, 0), CLR_INVALID);  // the client area ends there
  EXPECT_EQ(ReleaseDC(button, dc), 1);
  EXPECT_EQ(ReleaseDC(button, dc), 0);
  const auto path = (std::filesystem::temp_directory_path() / "z410-window.png").string();
  std::string problem;
  EXPECT_TRUE(plat::SaveWindowPng(button, path, problem)) << problem;
  std::filesystem::remove(path);
  DestroyWindow(button);
  // Once the window is destroyed, both saving it and GetDC have to fail.
  EXPECT_FALSE(plat::SaveWindowPng(button, path, problem));
  EXPECT_EQ(GetDC(button), nullptr);
}

}  // namespace
