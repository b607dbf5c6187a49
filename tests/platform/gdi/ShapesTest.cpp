/*
 * Draws shapes on a small white memory surface and compares the pixels as text. Art turns a
 * rectangle of the surface, given as left, top, right and bottom with the last two excluded, into
 * one character per pixel: a dot for white, # for black, and R, G or B for the pure colours. Rows
 * puts the expected lines into the same form. Pen, brush, position and fill mode belong to dc_, so
 * a selection stays in force for later steps of a test until another replaces it.
 */
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "platform/system/LastError.h"

namespace {

using plat::test::MemoryDcTest;

class ShapesTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    // The size for tests that do not choose their own; the others call MakeSurface again before
    // they draw.
    MakeSurface(8, 8);
  }
};

TEST_F(ShapesTest, FillRectCoversLeftTopButNotRightBottomEdges) {
  const RECT r{1, 2, 4, 4};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_EQ(FillRect(dc_, &r, red), 1);
  EXPECT_EQ(Art({0, 1, 6, 5}), Rows({"......", ".RRR..", ".RRR..", "......"}));
  DeleteObject(red);
}

TEST_F(ShapesTest, RectangleFramesWithThePenAndFillsWithTheBrush) {
  HPEN bluePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc_, bluePen);
  SelectObject(dc_, red);
  // The frame runs along x 1 and 5 and along y 1 and 4, one short of the right and bottom given;
  // the brush gets what lies within.
  EXPECT_TRUE(Rectangle(dc_, 1, 1, 6, 5));
  EXPECT_EQ(Art({0, 0, 7, 6}), Rows({".......", ".BBBBB.", ".BRRRB.", ".BRRRB.", ".BBBBB.", "......."}));
  // A null pen leaves the rectangle one pixel smaller and unframed.
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  // Only x and y 1 to 2 are filled. The blue and red around them are left from the first
  // rectangle.
  EXPECT_TRUE(Rectangle(dc_, 1, 1, 4, 4));
  EXPECT_EQ(Art({0, 0, 5, 5}), Rows({".....", ".##BB", ".##RR", ".BRRR", ".BBBB"}));
}

TEST_F(ShapesTest, LineToStopsBeforeItsEndAndMovesThePosition) {
  MoveToEx(dc_, 1, 1, nullptr);
  // Sets x 1 to 4. The next line begins on the pixel left out, (5,1), and sets y 1 to 3, so the
  // corner is closed and (5,4) stays white.
  EXPECT_TRUE(LineTo(dc_, 5, 1));
  EXPECT_TRUE(LineTo(dc_, 5, 4));
  POINT at{};
  // MoveToEx hands back the position it replaces, which is where the last LineTo ended.
  MoveToEx(dc_, 0, 0, &at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 4);
  EXPECT_EQ(Art({0, 0, 7, 5}), Rows({".......", ".#####.", ".....#.", ".....#.", "......."}));
}

TEST_F(ShapesTest, DottedPenDrawsEveryOtherPixel) {
  MakeSurface(12, 2);
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(dc_, dotted);
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, 12, 0);
  EXPECT_EQ(Art({0, 0, 12, 1}), "#.#.#.#.#.#.");
}

TEST_F(ShapesTest, WidePenDrawsAThickLine) {
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(dc_, wide);
  MoveToEx(dc_, 1, 3, nullptr);
  // The line itself is x 1 to 5 on row 3. A pen of 3 adds one pixel each way, which gives x 0 to 6
  // on rows 2 to 4.
  LineTo(dc_, 6, 3);
  // Each pixel of the line is the centre of a square as wide as the pen.
  EXPECT_EQ(Art({0, 1, 8, 6}), Rows({"........", "#######.", "#######.", "#######.", "........"}));
}

TEST_F(ShapesTest, EllipseIsSymmetricAndInsideItsRectangle) {
  MakeSurface(12, 12);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  // With right and bottom excluded the shape spans ten pixels, 1 to 10, each way. The null brush
  // leaves the inside white.
  EXPECT_TRUE(Ellipse(dc_, 1, 1, 11, 11));
  const std::string art = Art({0, 0, 12, 12});
  EXPECT_EQ(art, Rows({"............", "....####....", "..##....##..", "..#......#..", ".#........#.",
                       ".#........#.", ".#........#.", ".#........#.", "..#......#..", "..##....##..",
                       "....####....", "............"}));
}

TEST_F(ShapesTest, PolygonFillsAlternateAndWinding) {
  MakeSurface(9, 5);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  // One path around two overlapping squares: ALTERNATE leaves the overlap empty,
  // WINDING fills it, as both edges around it run the same way.
  const POINT path[] = {{0, 0}, {6, 0}, {6, 4}, {3, 4}, {3, 1}, {9, 1}, {9, 5}, {0, 5}};
  EXPECT_TRUE(Polygon(dc_, path, 8));
  EXPECT_EQ(Art({0, 0, 9, 5}), Rows({"######...", "###...###", "###...###", "###...###", "#########"}));
  // On row 2 the outline is crossed at x 0, 3, 6 and 9. The crossings counted from the left are 1,
  // 2 and 3 in the three spans, and ALTERNATE skips the even one. Adding up their directions gives
  // 1, 2 and 1, and WINDING fills wherever the sum is not zero.
  SetPolyFillMode(dc_, WINDING);
  EXPECT_TRUE(Polygon(dc_, path, 8));
  EXPECT_EQ(Art({0, 0, 9, 5}), Rows({"######...", "#########", "#########", "#########", "#########"}));
  PatBlt(dc_, 0, 0, 9, 5, WHITENESS);
  const POINT triangle[] = {{0, 0}, {8, 0}, {0, 4}};
  // The centres of row 0 lie at y 0.5, where the slanted edge is at x 8 - 2 * 0.5 = 7, so the
  // centres 0.5 to 6.5 make seven pixels. Each further row loses two: 5, 3, 1.
  EXPECT_TRUE(Polygon(dc_, triangle, 3));
  // A pixel is inside when its centre is.
  EXPECT_EQ(Art({0, 0, 9, 5}), Rows({"#######..", "#####....", "###......", "#........", "........."}));
  EXPECT_FALSE(Polygon(dc_, triangle, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ShapesTest, HatchBrushesFollowTheDeviceGridAndTheBackgroundMode) {
  MakeSurface(8, 8);
  HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  SetBkColor(dc_, RGB(255, 0, 0));
  const RECT r{0, 0, 8, 8};
  // The lines of the cross lie on the last column and last row of an 8 by 8 cell. In the opaque
  // mode the gaps take the background colour.
  FillRect(dc_, &r, cross);
  EXPECT_EQ(Art({0, 6, 8, 8}), Rows({"RRRRRRRB", "BBBBBBBB"}));
  // Without this the red of the first fill would remain between the lines and the transparent fill
  // could not be told from an opaque one.
  PatBlt(dc_, 0, 0, 8, 8, WHITENESS);
  SetBkMode(dc_, TRANSPARENT);
  FillRect(dc_, &r, cross);
  EXPECT_EQ(Art({0, 6, 8, 8}), Rows({".......B", "BBBBBBBB"}));
}

TEST_F(ShapesTest, SetPixelAndGetPixelOutsideTheSurfaceAnswerInvalid) {
  EXPECT_EQ(SetPixel(dc_, 2, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc_, 2, 3), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc_, 8, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc_, -1, 0, RGB(0, 0, 0)), CLR_INVALID);
}

TEST_F(ShapesTest, FloodFillSurfaceReplacesTheConnectedColourOnly) {
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  // Column 3 over the full height splits the surface into two areas that do not touch.
  const RECT wall{3, 0, 4, 8};
  FillRect(dc_, &wall, black);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dc_, green);
  EXPECT_TRUE(ExtFloodFill(dc_, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(Art({0, 0, 8, 1}), "GGG#....");
  // A start on another colour fills nothing.
  EXPECT_FALSE(ExtFloodFill(dc_, 3, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  // A border fill stops at the border colour.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc_, blue);
  // Black is now the colour to stop at, not the one to replace. The fill starts right of the wall,
  // so x 4 to 7 turn blue and the green on the other side stays.
  EXPECT_TRUE(ExtFloodFill(dc_, 7, 7, RGB(0, 0, 0), FLOODFILLBORDER));
  EXPECT_EQ(Art({0, 0, 8, 1}), "GGG#BBBB");
}

TEST_F(ShapesTest, FocusRectangleDrawnTwiceLeavesNoTrace) {
  const RECT r{1, 1, 7, 6};
  const std::string before = Art({0, 0, 8, 8});
  DrawFocusRect(dc_, &r);
  // Without this check a call that draws nothing would pass as well.
  EXPECT_NE(Art({0, 0, 8, 8}), before);
  // The pixels are combined by XOR, so the same rectangle drawn again restores them.
  DrawFocusRect(dc_, &r);
  EXPECT_EQ(Art({0, 0, 8, 8}), before);
}

TEST_F(ShapesTest, FrameRectDrawsOnePixelInTheBrush) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT r{1, 1, 5, 4};
  FrameRect(dc_, &r, red);
  EXPECT_EQ(Art({0, 0, 6, 5}), Rows({"......", ".RRRR.", ".R..R.", ".RRRR.", "......"}));
}

TEST_F(ShapesTest, StaleAndForeignHandlesFailCleanly) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  ASSERT_TRUE(DeleteObject(brush));
  const RECT r{0, 0, 2, 2};
  EXPECT_EQ(FillRect(dc_, &r, brush), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DeleteObject(brush));
  // A live handle of the wrong kind is refused like a stale one.
  EXPECT_EQ(FillRect(dc_, &r, reinterpret_cast<HBRUSH>(bitmap_)), 0);
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(brush), 0, 0, 1, 1));
  EXPECT_EQ(Art({0, 0, 2, 2}), Rows({"..", ".."}));
}

}  // namespace

namespace {

// An unnamed namespace opened twice in one source file is the same namespace, so ShapesTest is in
// reach here.
TEST_F(ShapesTest, FarAwayCoordinatesDrawOnlyTheVisiblePartAtOnce) {
  // Each of these would step through a billion pixels if drawn whole.
  MoveToEx(dc_, -1000000000, 2, nullptr);
  EXPECT_TRUE(LineTo(dc_, 1000000000, 2));
  EXPECT_EQ(Art({0, 2, 8, 3}), "########");
  HPEN huge = CreatePen(PS_SOLID, 2000000000, RGB(255, 0, 0));
  SelectObject(dc_, huge);
  EXPECT_TRUE(Rectangle(dc_, -1000000000, -1000000000, 1000000000, 1000000000));
  // The sides are 4,000,000,000 apart, more than a signed 32-bit LONG can hold, so the width does
  // not fit the type of the coordinates.
  const RECT far{-2000000000, -2000000000, 2000000000, 2000000000};
  EXPECT_TRUE(DrawFocusRect(dc_, &far));
  EXPECT_TRUE(Ellipse(dc_, -1000000000, 0, 1000000000, 8));
  // Another pen has to be selected before the huge one can be deleted.
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(huge);
}

}  // namespace
