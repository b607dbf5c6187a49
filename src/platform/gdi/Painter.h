#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiRegion.h"

namespace plat {

class GdiPen;

// Draws into a bitmap in device coordinates, within the bitmap and an optional clip
// region. Fills take a paint: the pixel for a position, or none to leave it.
class Painter {
 public:
  using Paint = std::function<std::optional<Pixel>(int x, int y)>;

  Painter(GdiBitmap& bitmap, const GdiRegion* clip) : bitmap_(bitmap), clip_(clip) {}

  bool Visible(int x, int y) const;
  void Plot(int x, int y, Pixel value);
  // Fills [left, right) x [top, bottom).
  void FillRect(const RECT& rect, const Paint& paint);
  // Fills the polygon's inside (pixel centres), ALTERNATE or WINDING.
  void FillPolygon(const std::vector<POINT>& points, int fillMode, const Paint& paint);
  // Fills the ellipse inscribed in [left, right) x [top, bottom); with a ring width,
  // only the outer ring of that width.
  void FillEllipse(const RECT& rect, const Paint& paint, int ringWidth = 0);
  // A line from `from` up to but not including `to`, in the pen's style and colour,
  // `width` device pixels wide; `step` counts styled pixels across connected lines.
  void Line(POINT from, POINT to, const GdiPen& pen, int width, int& step);

 private:
  void FillSpan(int y, int left, int right, const Paint& paint);
  void Dot(int x, int y, int width, Pixel value);

  GdiBitmap& bitmap_;
  const GdiRegion* clip_;
};

// The result of a ternary raster operation on pattern, source and destination pixels.
Pixel ApplyRop(DWORD rop, Pixel pattern, Pixel source, Pixel destination);

}  // namespace plat
