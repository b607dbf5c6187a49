#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/values/GPoint.h"
#include "model/values/GRect.h"

// The fixed-point trigonometry with which the PCL 5 writer turns arcs and ellipses into
// Bezier curves: angles in tenths of a degree, sines and cosines scaled by 32768, the
// angle of a vector from a small arctangent table, and the points of an elliptic arc as
// one Bezier segment per quarter turn or less. Everything is integer arithmetic, so a
// page gives the same bytes on every machine.

// The sine of an angle in tenths of a degree (any value), times 32768.
int32_t SineTenths(int32_t tenths);
int32_t CosineTenths(int32_t tenths);
// The angle of the page vector (dx, dy), y growing downwards, in tenths of a degree
// counter-clockwise from the x axis as seen on the page: 0 to 3599 (0 for no vector).
int32_t AngleTenths(int32_t dx, int32_t dy);

// How an arc from `start` to `end` (tenths, counter-clockwise) is split: the number of
// Bezier segments (one per started quarter turn), the sweep of each, and the control
// factor 5000 x 4/3 x tan(segment / 4).
struct ArcSplit {
  int32_t segments = 0;
  int32_t segmentTenths = 1;
  int32_t controlFactor = 0;
};
ArcSplit ArcSegments(int32_t start, int32_t end);

// Points of a curve in 32 bits: control points of a large ellipse may lie beyond the
// 16-bit page coordinates.
struct ArcPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ArcPoint&) const = default;
};

// The start point and the segments' control and end points of an arc: 3n + 1 points for
// n segments, at most four.
struct ArcPointList {
  static constexpr size_t kMaxPoints = 13;
  std::array<ArcPoint, kMaxPoints> points{};
  size_t count = 0;

  const ArcPoint& front() const { return points[0]; }
  const ArcPoint& back() const { return points[count - 1]; }
};

// The elliptic arc of centre (cx, cy) and radii (rx, ry) from the angle `end` clockwise
// back to `start`, as Bezier points.
ArcPointList BezierArc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start, int32_t end);

// The Bezier points of the arc of the ellipse in the bounds between the rays toward the two
// radial points. The direction picks which radial point starts the arc (0: the second),
// and direction 1 reverses the points' order. Equal radial points give the full ellipse.
ArcPointList ArcPoints(const GRect& bounds, const GPoint& first, const GPoint& second, int32_t direction);
