/*
 * Finds the Bezier points of an elliptic arc in integer arithmetic. ArcPoints turns the bounds and
 * radial points into a centre, two radii and two angles; BezierArc has ArcSegments split the sweep
 * and then steps clockwise from the end angle, placing points by sine and cosine. Angles grow
 * counter-clockwise while page y grows downwards, so the sine term is subtracted from y. The
 * functions share only constant tables and keep no state between calls.
 */
#include "writers/pcl5/Pcl5ArcMath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// sin(k degrees) x 65536, truncated, for k = 0 to 89; entry 90 stands for 65536.
constexpr int32_t kArcSineTable[91] = {
    0,     1143,  2287,  3429,  4571,  5711,  6850,  7986,  9120,  10252, 11380, 12504, 13625, 14742,
    15854, 16961, 18064, 19160, 20251, 21336, 22414, 23486, 24550, 25606, 26655, 27696, 28729, 29752,
    30767, 31772, 32768, 33753, 34728, 35693, 36647, 37589, 38521, 39440, 40347, 41243, 42125, 42995,
    43852, 44695, 45525, 46340, 47142, 47929, 48702, 49460, 50203, 50931, 51643, 52339, 53019, 53683,
    54331, 54963, 55577, 56175, 56755, 57319, 57864, 58393, 58903, 59395, 59870, 60326, 60763, 61183,
    61583, 61965, 62328, 62672, 62997, 63302, 63589, 63856, 64103, 64331, 64540, 64729, 64898, 65047,
    65176, 65286, 65376, 65446, 65496, 65526, 0};
constexpr int32_t kArcSineOne = 65536;

// atan(k / 100) in hundredths of a degree, truncated, for k = 0 to 100.
constexpr int32_t kArcTangentTable[101] = {
    0,    57,   114,  171,  229,  286,  343,  400,  457,  514,  571,  627,  684,  740,  796,  853,  909,
    964,  1020, 1075, 1130, 1185, 1240, 1295, 1349, 1403, 1457, 1510, 1564, 1617, 1669, 1722, 1774, 1826,
    1877, 1929, 1979, 2030, 2080, 2130, 2180, 2229, 2278, 2326, 2374, 2422, 2470, 2517, 2564, 2610, 2656,
    2702, 2747, 2792, 2836, 2881, 2924, 2968, 3011, 3054, 3096, 3138, 3179, 3221, 3261, 3302, 3342, 3382,
    3421, 3460, 3499, 3537, 3575, 3612, 3650, 3686, 3723, 3759, 3795, 3830, 3865, 3900, 3935, 3969, 4003,
    4036, 4069, 4102, 4134, 4166, 4198, 4230, 4261, 4292, 4322, 4353, 4383, 4412, 4442, 4471, 4500};

constexpr int32_t kArcQuarterTurn = 900;
constexpr int32_t kArcFullTurn = 3600;
// The unit of the sines and cosines that place the points.
constexpr int64_t kArcUnit = 32767;

int32_t ArcSineEntry(int32_t degrees) {
  if (degrees >= 90) return kArcSineOne;
  return kArcSineTable[degrees];
}

int32_t ArcWrapTenths(int32_t tenths) {
  // The remainder takes the sign of the dividend: -10 stays -10 here and becomes 3590 below.
  int32_t wrapped = tenths % kArcFullTurn;
  return wrapped < 0 ? wrapped + kArcFullTurn : wrapped;
}

// The angle of the ellipse point, measured on the circle the ellipse is squeezed from.
int32_t ArcAngleOnCircle(const ArcPoint& centre, int32_t rx, int32_t ry, const GPoint& point) {
  int64_t dx = int64_t{point.x} - centre.x;
  int64_t dy = int64_t{point.y} - centre.y;
  // The shorter axis is stretched to the longer one: with radii 200 and 100, the offset (100, -50)
  // becomes (100, -100), an angle of 450. The zero tests keep a zero divisor out of both
  // divisions.
  if (ry < rx && ry != 0) {
    dy = rx * dy / ry;
  } else if (rx != 0) {
    dx = ry * dx / rx;
  }
  // A point far outside a flat ellipse: halving both keeps the direction.
  while (std::llabs(dx) > INT32_MAX / 2 || std::llabs(dy) > INT32_MAX / 2) {
    dx /= 2;
    dy /= 2;
  }
  return AngleTenths(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

ArcPoint ArcPointAt(int32_t cx, int32_t cy, int64_t rx, int64_t ry, int64_t sine, int64_t cosine) {
  return {static_cast<int32_t>(cx + rx * cosine / kArcUnit), static_cast<int32_t>(cy + ry * sine / -kArcUnit)};
}

}  // namespace

int32_t SineTenths(int32_t tenths) {
  int32_t a = ArcWrapTenths(tenths);
  const int32_t quadrant = a / kArcQuarterTurn;
  // The three folds bring the angle into the first quarter turn. 900 belongs to quadrant 1 and
  // stays 900, so the degrees can reach 90.
  if (quadrant == 1) a = 2 * kArcQuarterTurn - a;
  if (quadrant == 2) a = a - 2 * kArcQuarterTurn;
  if (quadrant == 3) a = kArcFullTurn - a;
  const int32_t degrees = a / 10;
  const int32_t fraction = a % 10;
  const int32_t low = ArcSineEntry(degrees);
  const int32_t high = degrees >= 89 ? kArcSineOne : ArcSineEntry(degrees + 1);
  // For 305 the table values are 32768 and 33753: 32768 + 985 * 5 / 10 = 33260, halved to 16630.
  const int32_t value = (low + (high - low) * fraction / 10) / 2;
  return quadrant >= 2 ? -value : value;
}

int32_t CosineTenths(int32_t tenths) { return SineTenths(ArcWrapTenths(tenths) + kArcQuarterTurn); }

int32_t AngleTenths(int32_t dx, int32_t dy) {
  if (dy == 0) return dx < 0 ? 2 * kArcQuarterTurn : 0;
  if (dx == 0) return dy < 0 ? kArcQuarterTurn : 3 * kArcQuarterTurn;
  int64_t x = std::llabs(dx);
  int64_t y = std::llabs(dy);
  const bool swapped = y > x;
  if (swapped) std::swap(x, y);
  const int32_t ratio = static_cast<int32_t>(y * 1000 / x);
  // y is at most x, so the ratio is 0 to 1000 and m is -5 to 4. At k = 0 m is not negative and at
  // k = 100 it is 0, so neither neighbour lookup leaves the table. For (3, -1) the ratio 333 gives
  // k = 33, m = 3 and 1826 + 15 = 1841, an angle of 184.
  const int32_t k = (ratio + 5) / 10;
  const int32_t m = ratio - 10 * k;
  int32_t hundredths = kArcTangentTable[k];
  if (m > 0) hundredths += (kArcTangentTable[k + 1] - kArcTangentTable[k]) * m / 10;
  if (m < 0) hundredths += (kArcTangentTable[k] - kArcTangentTable[k - 1]) * m / 10;
  int32_t angle = hundredths / 10;
  if (swapped) angle = kArcQuarterTurn - angle;
  const bool up = dy < 0;
  if (dx < 0) angle = up ? 2 * kArcQuarterTurn - angle : 2 * kArcQuarterTurn + angle;
  else if (!up) angle = kArcFullTurn - angle;
  // A shallow vector just below the x axis can give 3600 - 0, which has to come out as 0.
  return angle % kArcFullTurn;
}

ArcSplit ArcSegments(int32_t start, int32_t end) {
  ArcSplit split;
  int32_t sweep = end - start;
  // From 3000 to 300 the sweep is 900, one segment; a sweep of 1000 rounds up to two segments of
  // 500. Equal angles give no segment.
  if (sweep < 0) sweep += kArcFullTurn;
  split.segments = (sweep + kArcQuarterTurn - 1) / kArcQuarterTurn;
  split.segmentTenths = split.segments != 0 ? sweep / split.segments : 1;
  // For a segment of 900 this is 12539 * 20000 / 30272 / 3 = 2761. The product fits 32 bits
  // because a quarter of a segment is at most 225 tenths.
  split.controlFactor =
      SineTenths(split.segmentTenths / 4) * 20000 / CosineTenths(split.segmentTenths / 4) / 3;
  return split;
}

ArcPointList BezierArc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start, int32_t end) {
  const ArcSplit split = ArcSegments(start, end);
  const int64_t k = split.controlFactor;
  ArcPointList list;
  int32_t angle = end;
  int64_t sine = SineTenths(angle);
  int64_t cosine = CosineTenths(angle);
  ArcPoint previous = ArcPointAt(cx, cy, rx, ry, sine, cosine);
  list.points[list.count++] = previous;
  const int32_t segments = std::min<int32_t>(split.segments, (ArcPointList::kMaxPoints - 1) / 3);
  for (int32_t segment = 0; segment < segments; ++segment) {
    // Control points lie on the tangents at both ends. From 900 to 0 around (0, 0) with radii of
    // 1000, the handles are 552 long and the points are (0, -1000), (552, -1000), (1000, -552) and
    // (1000, 0).
    const ArcPoint first{static_cast<int32_t>(previous.x + sine * (rx * k / 5000) / kArcUnit),
                         static_cast<int32_t>(previous.y + cosine * (ry * k / 5000) / kArcUnit)};
    angle -= split.segmentTenths;
    if (angle < 0) angle += kArcFullTurn;
    sine = SineTenths(angle);
    cosine = CosineTenths(angle);
    const ArcPoint endPoint = ArcPointAt(cx, cy, rx, ry, sine, cosine);
    const ArcPoint second{static_cast<int32_t>(endPoint.x + (rx * k / -5000) * sine / kArcUnit),
                          static_cast<int32_t>(endPoint.y + (ry * k / -5000) * cosine / kArcUnit)};
    list.points[list.count++] = first;
    list.points[list.count++] = second;
    list.points[list.count++] = endPoint;
    previous = endPoint;
  }
  return list;
}

ArcPointList ArcPoints(const GRect& bounds, const GPoint& first, const GPoint& second, int32_t direction) {
  const ArcPoint centre{(int32_t{bounds.left} + bounds.right) / 2, (int32_t{bounds.top} + bounds.bottom) / 2};
  const int32_t rx = (int32_t{bounds.right} - bounds.left) / 2;
  const int32_t ry = (int32_t{bounds.bottom} - bounds.top) / 2;
  const GPoint& startPoint = direction != 0 ? first : second;
  const GPoint& endPoint = direction != 0 ? second : first;
  const int32_t start = ArcAngleOnCircle(centre, rx, ry, startPoint);
  // Equal points would otherwise give a sweep of 0 and a single point; the added full turn makes
  // four segments. The sine and cosine wrap the larger angle.
  const int32_t end = first == second ? start + kArcFullTurn : ArcAngleOnCircle(centre, rx, ry, endPoint);
  ArcPointList list = BezierArc(centre.x, centre.y, rx, ry, start, end);
  // BezierArc runs clockwise, so this gives the counter-clockwise order, with each control point
  // still beside its own end point. Only the filled part is reversed, or unused points would move
  // to the front.
  if (direction == 1) std::reverse(list.points.begin(), list.points.begin() + static_cast<std::ptrdiff_t>(list.count));
  return list;
}
