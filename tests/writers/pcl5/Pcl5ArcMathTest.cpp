// The writer's fixed-point trigonometry: sines and angles against the floating-point
// functions over whole turns, the axis and quadrant cases, the split of arcs into Bezier
// segments and the points of full ellipses and partial arcs.

#include "writers/pcl5/Pcl5ArcMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

double Radians(int32_t tenths) { return tenths / 10.0 * std::numbers::pi / 180.0; }

TEST(Pcl5ArcMath, SinesAndCosinesFollowTheCircleOverSeveralTurns) {
  for (int32_t a = -3600; a <= 7200; ++a) {
    ASSERT_NEAR(SineTenths(a), 32768 * std::sin(Radians(a)), 3.0) << a;
    ASSERT_NEAR(CosineTenths(a), 32768 * std::cos(Radians(a)), 3.0) << a;
  }
  // The table's ends: 90 degrees is the whole unit, and the halves are exact.
  EXPECT_EQ(SineTenths(0), 0);
  EXPECT_EQ(SineTenths(300), 16384);
  EXPECT_EQ(SineTenths(900), 32768);
  EXPECT_EQ(SineTenths(1800), 0);
  EXPECT_EQ(SineTenths(2700), -32768);
  EXPECT_EQ(SineTenths(-900), -32768);
  EXPECT_EQ(CosineTenths(0), 32768);
  EXPECT_EQ(CosineTenths(1800), -32768);
}

TEST(Pcl5ArcMath, AnglesOfPageVectorsCountCounterClockwiseWithYDown) {
  struct Case {
    int32_t dx, dy, tenths;
  };
  const Case cases[] = {
      {10, 0, 0},     {0, -10, 900},    {-10, 0, 1800},  {0, 10, 2700},  {0, 0, 0},
      {10, -10, 450}, {-10, -10, 1350}, {-10, 10, 2250}, {10, 10, 3150}, {-1000, 10, 1805},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleTenths(c.dx, c.dy), c.tenths) << c.dx << "," << c.dy;
  for (int32_t a = 0; a < 3600; ++a) {
    const int32_t dx = static_cast<int32_t>(std::lround(20000 * std::cos(Radians(a))));
    const int32_t dy = static_cast<int32_t>(std::lround(-20000 * std::sin(Radians(a))));
    const int32_t got = AngleTenths(dx, dy);
    const int32_t difference = std::abs(got - a);
    ASSERT_LE(std::min(difference, 3600 - difference), 1) << a << " gave " << got;
  }
}

TEST(Pcl5ArcMath, SplitsArcsIntoSegmentsOfAtMostAQuarterTurn) {
  struct Case {
    int32_t start, end, segments, segmentTenths;
  };
  const Case cases[] = {{0, 3600, 4, 900}, {900, 1800, 1, 900}, {0, 901, 2, 450},
                        {2700, 900, 2, 900}, {100, 100, 0, 1}, {0, 1, 1, 1}};
  for (const Case& c : cases) {
    const ArcSplit split = ArcSegments(c.start, c.end);
    EXPECT_EQ(split.segments, c.segments) << c.start << ".." << c.end;
    EXPECT_EQ(split.segmentTenths, c.segmentTenths) << c.start << ".." << c.end;
  }
  // 5000 x 4/3 x tan(22.5 degrees) for a quarter turn.
  EXPECT_NEAR(ArcSegments(0, 900).controlFactor, 5000.0 * 4 / 3 * std::tan(std::numbers::pi / 8), 2.0);
}

TEST(Pcl5ArcMath, AFullEllipseIsFourSegmentsThroughItsFourExtremes) {
  const GRect bounds{100, 200, 2100, 1200};  // centre (1100, 700), radii 1000 and 500
  const GPoint top{1100, 200};
  const ArcPointList ellipse = ArcPoints(bounds, top, top, 0);
  ASSERT_EQ(ellipse.count, 13u);
  // From the top clockwise on the page back to the top, within a dot of the exact points.
  const ArcPoint extremes[] = {{1100, 200}, {2100, 700}, {1100, 1200}, {100, 700}, {1100, 200}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(ellipse.points[3 * i].x, extremes[i].x, 1) << i;
    EXPECT_NEAR(ellipse.points[3 * i].y, extremes[i].y, 1) << i;
  }
  // The first segment's control points leave the top along the tangent, 0.55 radii out.
  EXPECT_NEAR(ellipse.points[1].x, 1100 + 552, 2);
  EXPECT_NEAR(ellipse.points[1].y, 200, 1);
  EXPECT_NEAR(ellipse.points[2].x, 2100, 1);
  EXPECT_NEAR(ellipse.points[2].y, 700 - 276, 2);
}

TEST(Pcl5ArcMath, APartialArcRunsBetweenItsRadialPointsInEitherOrder) {
  const GRect circle{-1000, -1000, 1000, 1000};
  const GPoint right{5000, 0};  // radial points need not lie on the curve
  const GPoint up{0, -3};
  // Direction 0 starts at the second point: from the right up to the top is a quarter
  // turn counter-clockwise on the page, given from its end.
  const ArcPointList quarter = ArcPoints(circle, up, right, 0);
  ASSERT_EQ(quarter.count, 4u);
  EXPECT_EQ(quarter.front(), (ArcPoint{0, -1000}));
  EXPECT_EQ(quarter.back(), (ArcPoint{1000, 0}));
  // Direction 1 starts at the first point and reverses the order: the three-quarter arc
  // from the top round to the right, beginning at the top.
  const ArcPointList rest = ArcPoints(circle, up, right, 1);
  ASSERT_EQ(rest.count, 10u);
  EXPECT_EQ(rest.front(), (ArcPoint{0, -1000}));
  EXPECT_EQ(rest.back(), (ArcPoint{1000, 0}));
  EXPECT_NEAR(rest.points[3].x, -1000, 1);  // through the left extreme
  EXPECT_NEAR(rest.points[3].y, 0, 1);
  // Other directions keep the computed order.
  EXPECT_EQ(ArcPoints(circle, up, right, 2).front(), (ArcPoint{1000, 0}));
}

TEST(Pcl5ArcMath, PointsOfAnEllipseOverTheWholeRangeDoNotWrap) {
  const GRect page{-32768, -32768, 32767, 32767};
  const GPoint top{0, -32768};
  const ArcPointList ellipse = ArcPoints(page, top, top, 0);
  ASSERT_EQ(ellipse.count, 13u);
  EXPECT_EQ(ellipse.points[3].x, 32768);  // the right extreme, one beyond 16 bits, kept
}

}  // namespace
