/*
 * Checks how a device context turns logical coordinates into pixels, how clipping limits drawing,
 * and how regions combine. The tests draw on a white 8 by 8 surface and read it back with GetPixel
 * or Art. Reading obeys the same mapping and clip as drawing, so tests set these back before they
 * look at the picture.
 */
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "platform/system/LastError.h"

namespace {

using plat::test::MemoryDcTest;

class MappingAndClipTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    MakeSurface(8, 8);
  }
};

TEST_F(MappingAndClipTest, AnisotropicScalesEachAxisAndOriginsShift) {
  // The mode comes before the extents, which MM_TEXT ignores.
  SetMapMode(dc_, MM_ANISOTROPIC);
  SetWindowExtEx(dc_, 100, 100, nullptr);
  SetViewportExtEx(dc_, 8, 4, nullptr);
  SetViewportOrgEx(dc_, 0, 4, nullptr);
  POINT points[] = {{50, 50}, {100, -100}};
  // x is scaled by 8/100 and y by 4/100, then y moves down 4: (50, 50) gives (4, 2 + 4), and (100,
  // -100) gives (8, -4 + 4).
  ASSERT_TRUE(LPtoDP(dc_, points, 2));
  EXPECT_EQ(points[0].x, 4);
  EXPECT_EQ(points[0].y, 6);
  EXPECT_EQ(points[1].x, 8);
  EXPECT_EQ(points[1].y, 0);
  ASSERT_TRUE(DPtoLP(dc_, points, 2));
  EXPECT_EQ(points[0].x, 50);
  EXPECT_EQ(points[0].y, 50);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // In pixels this spans x from 0 to 25 * 8 / 100 = 2 and y from -4 + 4 = 0 to 4.
  const RECT r{0, -100, 25, 0};
  FillRect(dc_, &r, red);
  SetMapMode(dc_, MM_TEXT);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Art({0, 0, 4, 5}), Rows({"RR..", "RR..", "RR..", "RR..", "...."}));
}

TEST_F(MappingAndClipTest, IsotropicKeepsTheAspectWithTheSmallerScale) {
  SetMapMode(dc_, MM_ISOTROPIC);
  SetWindowExtEx(dc_, 100, 100, nullptr);
  // The window extent is set first because the viewport is fitted to it. The scales would be 8/100
  // and 4/100; the smaller serves both axes, so cx shrinks to 4, while the minus sign of cy stays.
  SetViewportExtEx(dc_, 8, -4, nullptr);
  SIZE viewport{};
  GetViewportExtEx(dc_, &viewport);
  EXPECT_EQ(viewport.cx, 4);
  EXPECT_EQ(viewport.cy, -4);
  // MM_TEXT puts the extents back to one to one, and ignores new ones.
  EXPECT_EQ(SetMapMode(dc_, MM_TEXT), MM_ISOTROPIC);
  // The call reports success although nothing changes, so the point below stays at 3.
  EXPECT_TRUE(SetWindowExtEx(dc_, 5, 5, nullptr));
  POINT p{3, 3};
  LPtoDP(dc_, &p, 1);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(SetMapMode(dc_, 99), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(MappingAndClipTest, SaveAndRestoreBringBackMappingClipAndObjects) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const int level = SaveDC(dc_);
  EXPECT_EQ(level, 1);
  SelectObject(dc_, pen);
  SetMapMode(dc_, MM_ANISOTROPIC);
  SetViewportOrgEx(dc_, 3, 3, nullptr);
  IntersectClipRect(dc_, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc_), 2);
  // -1 means the latest save, level 2, which was made with the new pen already selected.
  ASSERT_TRUE(RestoreDC(dc_, -1));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen);
  ASSERT_TRUE(RestoreDC(dc_, level));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 8);
  // Restoring level 1 took it off the stack, so it cannot be restored twice; 0 is not a level.
  EXPECT_FALSE(RestoreDC(dc_, 1));
  EXPECT_FALSE(RestoreDC(dc_, 0));
}

TEST_F(MappingAndClipTest, ClipRectanglesAndRegionsLimitDrawing) {
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  const RECT all{0, 0, 8, 8};
  EXPECT_EQ(IntersectClipRect(dc_, 1, 1, 7, 4), SIMPLEREGION);
  // The hole makes the clip complex, but its bounding box stays (1, 1) to (7, 4).
  EXPECT_EQ(ExcludeClipRect(dc_, 3, 2, 5, 3), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc_, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.bottom, 4);
  FillRect(dc_, &all, black);
  // Pixels outside the clip cannot be read.
  EXPECT_EQ(GetPixel(dc_, 0, 0), CLR_INVALID);
  // The clip has to go before Art, which would show unreadable pixels as '?'.
  SelectClipRgn(dc_, nullptr);
  EXPECT_EQ(Art({0, 0, 8, 5}), Rows({"........", ".######.", ".##..##.", ".######.", "........"}));
  // A selected region is copied: changing it later does not move the clip.
  HRGN region = CreateRectRgn(0, 5, 2, 8);
  EXPECT_EQ(SelectClipRgn(dc_, region), SIMPLEREGION);
  OffsetRgn(region, 4, 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc_, &all, red);
  EXPECT_EQ(SelectClipRgn(dc_, nullptr), SIMPLEREGION);
  // Red fills columns 0 and 1, where the region was when selected, not 4 and 5, where it was
  // moved.
  EXPECT_EQ(Art({0, 5, 8, 6}), "RR......");
  EXPECT_EQ(GetPixel(dc_, 7, 7), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 0, 4), RGB(255, 255, 255));
}

TEST_F(MappingAndClipTest, RegionsCombineByEveryMode) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  // CombineRgn writes into an existing region, so an empty one is made first.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int complexity;
    RECT box;
    POINT in;
    POINT out;
  };
  // The squares share (2,2) to (4,4). XOR drops that part, so (3,3) is out; OR has a box that
  // includes (5,0), though neither square does. Right and bottom edges are exclusive, which puts
  // (4,4) outside the copy.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {3, 3}, {1, 1}},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {5, 5}, {5, 0}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {1, 1}, {3, 3}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {1, 3}, {3, 3}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {0, 0}, {4, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.complexity) << c.mode;
    RECT box{};
    GetRgnBox(result, &box);
    EXPECT_EQ(box.left, c.box.left) << c.mode;
    EXPECT_EQ(box.top, c.box.top) << c.mode;
    EXPECT_EQ(box.right, c.box.right) << c.mode;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
    EXPECT_TRUE(PtInRegion(result, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(result, c.out.x, c.out.y)) << c.mode;
  }
  // The same area built two ways is the same region.
  HRGN left = CreateRectRgn(0, 0, 2, 4);
  HRGN right = CreateRectRgn(2, 0, 4, 4);
  CombineRgn(result, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(result, a));
  // An unknown mode fails, and so does a handle of another kind in place of a region.
  EXPECT_EQ(CombineRgn(result, a, b, 42), ERROR);
  EXPECT_EQ(CombineRgn(result, a, reinterpret_cast<HRGN>(dc_), RGN_OR), ERROR);
}

}  // namespace
