/*
 * Checks the rectangle functions by carrying one rectangle through setting, moving, growing and
 * overlapping, so each step depends on the one before.
 */
#include "platform/windows/Rectangles.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RectanglesTest, MoveGrowTestAndOverlap) {
  RECT r{};
  ASSERT_TRUE(SetRect(&r, 1, 2, 11, 22));
  ASSERT_TRUE(OffsetRect(&r, -1, 3));
  EXPECT_TRUE(Same(r, RECT{0, 5, 10, 25}));
  // Growth applies to both sides: x widens from 0..10 to -8..18, while -5 narrows y from 5..25 to
  // 10..20.
  ASSERT_TRUE(InflateRect(&r, 8, -5));
  EXPECT_TRUE(Same(r, RECT{-8, 10, 18, 20}));
  EXPECT_TRUE(PtInRect(&r, POINT{-8, 10}));
  EXPECT_FALSE(PtInRect(&r, POINT{18, 10}));  // right and bottom edges lie outside
  EXPECT_FALSE(PtInRect(&r, POINT{0, 20}));
  RECT overlap{};
  const RECT other{10, 0, 30, 15};
  EXPECT_TRUE(IntersectRect(&overlap, &r, &other));
  EXPECT_TRUE(Same(overlap, RECT{10, 10, 18, 15}));
  const RECT apart{100, 100, 101, 101};
  // Without overlap the old result must be cleared to zeros.
  EXPECT_FALSE(IntersectRect(&overlap, &r, &apart));
  EXPECT_TRUE(Same(overlap, RECT{0, 0, 0, 0}));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

}  // namespace
