/*
 * Draws a small test bitmap into a yellow control and reads single pixels back to see where it
 * landed and what became of its background. The fixture creates the windows and paints the
 * control, and tests that draw more than once paint it again so that no earlier drawing shows
 * through. The bitmap's size lookup and the face-coloured fill are tested apart from the control.
 */
#include "ui/utilities/ControlBitmaps.h"

#include <gtest/gtest.h>

#include "UtilitiesTest.h"
#include "fixtures/TestResourceIds.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/windows/User32.h"

namespace ui::test {
namespace {

// The screen, the bitmap's background and its block have three different colours, so one pixel
// tells which of them is on top.
constexpr COLORREF kScreen = RGB(255, 255, 0);
constexpr COLORREF kBadgeBackground = RGB(255, 0, 255);
constexpr COLORREF kBadgeBlock = RGB(0, 0, 255);
constexpr int kWidth = 20;
constexpr int kHeight = 10;

// A 20 x 10 control already painted yellow, as the screen under the bitmap.
class ControlBitmapsTest : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    UseResourceModule(u"KZTSTRES.DLL");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    owner_ = CreateWindowExW(0, u"Owner", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                             nullptr);
    control_ = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 5, 5, kWidth, kHeight, owner_, nullptr,
                               nullptr, nullptr);
    // A child window cannot be created without its parent, so this check also covers a failed
    // owner.
    ASSERT_NE(control_, nullptr);
    Paint(kScreen);
  }
  void Paint(COLORREF colour) {
    HDC dc = GetDC(control_);
    HBRUSH brush = CreateSolidBrush(colour);
    // FillRect leaves out the right and bottom edges, so this covers x 0 to 19 and y 0 to 9, the
    // whole control.
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(control_, dc);
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(control_);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(control_, dc);
    return colour;
  }

  HWND owner_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(ControlBitmapsTest, TheBitmapRectangleIsItsSizeOrEmpty) {
  // Filled with other numbers first, so a field left unwritten would show.
  RECT rect{1, 2, 3, 4};
  GetBitmapRect(IDB_TEST_BADGE, rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 8);
  EXPECT_EQ(rect.bottom, 6);
  // The rectangle still holds 8 x 6 from the call before, so an unknown bitmap has to empty it
  // actively.
  GetBitmapRect(4242, rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
}

TEST_F(ControlBitmapsTest, AlignmentPlacesTheBitmap) {
  // The 8 x 6 bitmap in the 20 x 10 control is centred at (20 - 8) / 2 = 6 and (10 - 6) / 2 = 2.
  // An alignment of 7 puts it in the top left corner.
  const struct {
    int alignment;
    POINT at;
  } cases[] = {{kAlignCentre, {6, 2}}, {kAlignCentreVertically, {0, 2}}, {kAlignCentreHorizontally, {6, 0}}, {7, {0, 0}}};
  for (const auto& c : cases) {
    Paint(kScreen);
    DrawBitmapInControl(control_, IDB_TEST_BADGE, 0, c.alignment, 0);
    EXPECT_EQ(Pixel(c.at.x, c.at.y), kBadgeBackground) << c.alignment;
    EXPECT_EQ(Pixel(c.at.x + 2, c.at.y + 2), kBadgeBlock) << c.alignment;
    EXPECT_EQ(Pixel(c.at.x + 7, c.at.y + 5), kBadgeBackground) << c.alignment;
    // Columns 0 to 7 belong to the bitmap, so offset 8 is the first pixel beyond it and must still
    // be yellow.
    EXPECT_EQ(Pixel(c.at.x + 8, c.at.y), kScreen) << c.alignment;
    if (c.at.x > 0) {
      EXPECT_EQ(Pixel(c.at.x - 1, c.at.y), kScreen) << c.alignment;
    }
  }
}

TEST_F(ControlBitmapsTest, TheBackgroundBecomesTheFaceOrLetsTheScreenThrough) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const struct {
    const char* name;
    UINT mask;
    int mode;
    // What is expected outside the bitmap and on its background pixels. On the face, the whole
    // control is filled, not just the bitmap's rectangle.
    COLORREF around, background;
  } cases[] = {
      {"on the face", 0, kDrawOnFace, face, face},
      {"through its mask", IDB_TEST_BADGE_MASK, kDrawTransparent, kScreen, kScreen},
      {"through a made mask", 0, kDrawTransparent, kScreen, kScreen},
      {"copied", 0, 0, kScreen, kBadgeBackground},
  };
  for (const auto& c : cases) {
    Paint(kScreen);
    DrawBitmapInControl(control_, IDB_TEST_BADGE, c.mask, kAlignCentre, c.mode);
    EXPECT_EQ(Pixel(0, 0), c.around) << c.name;
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), c.around) << c.name;
    EXPECT_EQ(Pixel(6, 2), c.background) << c.name;
    // The bitmap's last pixel: 6 + 7 across and 2 + 5 down.
    EXPECT_EQ(Pixel(13, 7), c.background) << c.name;
    // The block keeps its blue in every mode; just the background pixels are replaced or let
    // through.
    for (int x = 8; x <= 11; ++x) EXPECT_EQ(Pixel(x, 4), kBadgeBlock) << c.name << " x " << x;
    EXPECT_EQ(Pixel(11, 5), kBadgeBlock) << c.name;
  }
}

TEST_F(ControlBitmapsTest, ABitmapThatDoesNotLoadDrawsNothing) {
  // The control is not repainted between rounds: nothing may be drawn at all, not even the face
  // fill, so the yellow from SetUp must last.
  for (int mode : {0, kDrawOnFace, kDrawTransparent}) {
    DrawBitmapInControl(control_, 4242, 0, kAlignCentre, mode);
    // A mask that does not load leaves the screen as it was too.
    DrawBitmapInControl(control_, IDB_TEST_BADGE, 4242, kAlignCentre, kDrawTransparent);
    for (POINT p : {POINT{0, 0}, POINT{6, 2}, POINT{9, 4}}) EXPECT_EQ(Pixel(p.x, p.y), kScreen) << mode;
  }
}

TEST_F(ControlBitmapsTest, FillWithFaceTakesDeviceUnits) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made to match the screen, because a new memory context holds a monochrome bitmap and would
  // yield another one without colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 20, 20, WHITENESS);
  // The mapping mode comes first, as the extents set below have no effect in the default mode.
  SetMapMode(memory, MM_ANISOTROPIC);
  SetWindowExtEx(memory, 1, 1, nullptr);
  SetViewportExtEx(memory, 2, 2, nullptr);  // one logical unit is two pixels
  // Read as logical units, this rectangle would cover pixels 8 to 19; as device units it covers 4
  // to 9.
  FillWithFace(memory, RECT{4, 4, 10, 10});
  // GetPixel takes logical coordinates, so the scale is removed before the pixels are read.
  SetMapMode(memory, MM_TEXT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(GetPixel(memory, 4, 4), face);
  EXPECT_EQ(GetPixel(memory, 9, 9), face);
  EXPECT_EQ(GetPixel(memory, 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(memory, 3, 3), RGB(255, 255, 255));
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
}  // namespace ui::test
