/*
 * Turns shapes into pixels of one bitmap. Filled shapes are cut into horizontal spans, half-open
 * on the right, which all pass through FillSpan; it applies the bitmap's bounds and the clip
 * region and asks the paint for each remaining pixel. Lines go another way: they are stepped pixel
 * by pixel, and each dot is tested through Plot. Polygons and ellipses decide by pixel centres, at
 * half coordinates. ApplyRop stands apart and only combines three pixel values.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/GdiPen.h"

namespace plat {

// Bits 16 to 23 of rop are the truth table. Term number pattern*4 + source*2 + destination selects
// a table bit, and each set bit ORs in the pixels' bits that match that combination, 24 colour
// bits at once. PATINVERT (0x5A) on pattern 0xFF0000 and destination 0xFFFF00 gives 0x00FF00,
// their exclusive or.
Pixel ApplyRop(DWORD rop, Pixel pattern, Pixel source, Pixel destination) {
  const unsigned code = (rop >> 16) & 0xFFu;
  Pixel result = 0;
  for (unsigned term = 0; term < 8; ++term) {
    if (((code >> term) & 1u) == 0) continue;
    result |= ((term & 4u) != 0 ? pattern : ~pattern) & ((term & 2u) != 0 ? source : ~source) &
              ((term & 1u) != 0 ? destination : ~destination);
  }
  // The complements also set bits above the 24 colour bits; without the mask they would stay in
  // the result.
  return result & 0xFFFFFFu;
}

bool Painter::Visible(int x, int y) const {
  return bitmap_.Contains(x, y) && (clip_ == nullptr || clip_->Contains(x, y));
}

void Painter::Plot(int x, int y, Pixel value) {
  if (Visible(x, y)) bitmap_.Set(x, y, value);
}

// Limits the span to the bitmap before looking at the clip, so the paint is called only for pixels
// that may be written. A reversed or empty span draws nothing.
void Painter::FillSpan(int y, int left, int right, const Paint& paint) {
  if (y < 0 || y >= bitmap_.Height()) return;
  left = std::max(left, 0);
  right = std::min(right, bitmap_.Width());
  auto fill = [&](int from, int to) {
    for (int x = from; x < to; ++x) {
      if (auto value = paint(x, y)) bitmap_.Set(x, y, *value);
    }
  };
  if (clip_ == nullptr) {
    fill(left, right);
    return;
  }
  const auto* spans = clip_->SpansAt(y);
  // No spans means the region doesn't touch this row.
  if (spans == nullptr) return;
  for (const auto& [from, to] : *spans) {
    fill(std::max<int>(left, from), std::min<int>(right, to));
  }
}

// Accepts corners in either order. Rows are limited here so that a huge rectangle doesn't loop
// over rows outside the bitmap; FillSpan limits the columns.
void Painter::FillRect(const RECT& rect, const Paint& paint) {
  const int top = std::max<int>(std::min(rect.top, rect.bottom), 0);
  const int bottom = std::min<int>(std::max(rect.top, rect.bottom), bitmap_.Height());
  const int left = std::min(rect.left, rect.right);
  const int right = std::max(rect.left, rect.right);
  for (int y = top; y < bottom; ++y) FillSpan(y, left, right, paint);
}

void Painter::FillPolygon(const std::vector<POINT>& points, int fillMode, const Paint& paint) {
  if (points.size() < 3) return;
  LONG top = points.front().y;
  LONG bottom = top;
  for (const POINT& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max<LONG>(top, 0);
  bottom = std::min<LONG>(bottom, bitmap_.Height());
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  for (LONG y = top; y < bottom; ++y) {
    // Vertices have whole coordinates, so a row's centre never meets one. No vertex is counted
    // twice, and horizontal edges can be skipped.
    const double centre = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const POINT& a = points[i];
      // The modulo joins the last point to the first, so callers needn't repeat the starting
      // point.
      const POINT& b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const double y0 = down ? a.y : b.y;
      const double y1 = down ? b.y : a.y;
      if (centre < y0 || centre >= y1) continue;
      // Where the edge crosses the row's centre: from (0,0) to (4,8), row 3 has centre 3.5 and x
      // is 1.75.
      const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      // Each gap between neighbouring crossings is judged separately. With directions 1, 1, -1, -1
      // the winding is 1, 2, 1 and WINDING fills all three gaps, while ALTERNATE leaves out the
      // middle one.
      const bool inside = fillMode == WINDING ? winding != 0 : i % 2 == 0;
      if (!inside) continue;
      // The first pixel whose centre is at or right of the crossing: 1.75 gives 2. Both ends round
      // the same way, so shapes sharing an edge neither overlap nor leave a gap.
      const int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
      const int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
      FillSpan(y, left, right, paint);
    }
  }
}

void Painter::FillEllipse(const RECT& rect, const Paint& paint, int ringWidth) {
  const double left = std::min(rect.left, rect.right);
  const double right = std::max(rect.left, rect.right);
  const double top = std::min(rect.top, rect.bottom);
  const double bottom = std::max(rect.top, rect.bottom);
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  // Half widths of the row through pixel centres, for an ellipse of radii rx, ry.
  auto halfWidth = [&](double rx, double ry, double dy) -> double {
    if (rx <= 0 || ry <= 0 || std::abs(dy) >= ry) return -1.0;
    return rx * std::sqrt(1.0 - (dy * dy) / (ry * ry));
  };
  const double rx = (right - left) / 2.0;
  const double ry = (bottom - top) / 2.0;
  const int firstRow = std::max(static_cast<int>(top), 0);
  const int endRow = std::min(static_cast<int>(bottom), bitmap_.Height());
  for (int y = firstRow; y < endRow; ++y) {
    const double dy = y + 0.5 - cy;
    const double outer = halfWidth(rx, ry, dy);
    if (outer < 0) continue;
    const int from = static_cast<int>(std::ceil(cx - outer - 0.5));
    const int to = static_cast<int>(std::ceil(cx + outer - 0.5));
    // Negative when there is no ring, when the ring reaches the centre, or when the row lies above
    // or below the hole; the whole row is then filled. For a 10 x 10 ellipse with ring 2, row 0
    // fills pixels 3 to 6, and row 5 fills 0 to 1 and 8 to 9.
    const double inner = ringWidth > 0 ? halfWidth(rx - ringWidth, ry - ringWidth, dy) : -1.0;
    if (inner < 0) {
      FillSpan(y, from, to, paint);
    } else {
      FillSpan(y, from, static_cast<int>(std::ceil(cx - inner - 0.5)), paint);
      FillSpan(y, static_cast<int>(std::ceil(cx + inner - 0.5)), to, paint);
    }
  }
}

// A square around the point; an even width reaches one pixel further left and up: width 4 covers
// -2 to 1.
void Painter::Dot(int x, int y, int width, Pixel value) {
  if (width <= 1) {
    Plot(x, y, value);
    return;
  }
  const int from = -(width / 2);
  for (int dy = from; dy < from + width; ++dy) {
    for (int dx = from; dx < from + width; ++dx) Plot(x + dx, y + dy, value);
  }
}

namespace {

// The part [t0, t1] of the segment from a to b (t from 0 to 1) inside the box
// [low, high] on both axes; false when none of it is.
bool ClipSegment(POINT a, POINT b, double lowX, double highX, double lowY, double highY, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  // One entry for each side of the box; the line meets side i at t = q[i] / p[i]. A negative p
  // means it is entering there, which raises t0, and a positive one leaving, which lowers t1.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - lowX, highX - a.x, a.y - lowY, highY - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: either wholly outside it or not limited by it. This also avoids
    // dividing by zero.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

POINT At(POINT a, POINT b, double t) {
  return POINT{static_cast<LONG>(std::lround(a.x + t * (static_cast<double>(b.x) - a.x))),
               static_cast<LONG>(std::lround(a.y + t * (static_cast<double>(b.y) - a.y)))};
}

}  // namespace

void Painter::Line(POINT from, POINT to, const GdiPen& pen, int width, int& step) {
  if (pen.IsNull()) return;
  // The longer axis is the number of pixels stepped through. It is widened first because the
  // difference of two LONGs can overflow.
  const long long length = std::max(std::llabs(static_cast<long long>(to.x) - from.x),
                                    std::llabs(static_cast<long long>(to.y) - from.y));
  // Only the part of the line near the bitmap is stepped through, so that a far
  // away end point costs nothing; the style pattern keeps its phase.
  const double margin = width + 2.0;
  double t0 = 0.0;
  double t1 = 1.0;
  if (!ClipSegment(from, to, -margin, bitmap_.Width() + margin, -margin, bitmap_.Height() + margin, t0, t1)) {
    step += static_cast<int>(length % GdiPen::kPatternPeriod);
    return;
  }
  const bool endsInside = t1 >= 1.0;
  const POINT start = At(from, to, t0);
  const POINT end = endsInside ? to : At(from, to, t1);
  // Counts the pixels skipped before the visible part: with length 100 and t0 0.25, that is 25,
  // reduced by the pattern period.
  step += static_cast<int>(std::llround(t0 * static_cast<double>(length)) % GdiPen::kPatternPeriod);
  const Pixel value = PixelOf(pen.Color());
  int x = start.x;
  int y = start.y;
  const int dx = std::abs(end.x - start.x);
  const int dy = -std::abs(end.y - start.y);
  const int sx = start.x < end.x ? 1 : -1;
  const int sy = start.y < end.y ? 1 : -1;
  // Integer stepping where error decides which axis moves; both tests use the value taken before
  // either update. From (0,0) to (4,2) it visits (0,0), (1,1), (2,1) and (3,2), leaving out the
  // end.
  int error = dx + dy;
  while (x != end.x || y != end.y) {
    if (pen.DrawsAt(step)) Dot(x, y, width, value);
    ++step;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  // When the far end was cut off, end is an ordinary point of the line, not the excluded one, so
  // it is drawn too.
  if (!endsInside && pen.DrawsAt(step)) Dot(x, y, width, value);
}

}  // namespace plat
