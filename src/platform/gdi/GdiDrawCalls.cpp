// Shapes, lines, pixels and flood fills.

#include <algorithm>
#include <span>
#include <vector>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"

using namespace plat;
using plat::gdi::DcOf;

namespace plat::gdi {

// Common start of the drawing calls. The call is recorded first, so a context without a surface
// still logs it; the empty result then tells the caller to skip the drawing, which most callers
// count as success.
std::optional<Painter> BeginDrawing(DeviceContext& dc, const std::string& call) {
  dc.Record(call);
  GdiBitmap* surface = dc.Surface();
  if (surface == nullptr) return std::nullopt;
  // Bound by reference so that the Painter is given the region held in the state and not a local
  // copy. A null pointer stands for no clip, and the clip should stay in place while the Painter
  // is in use.
  const auto& clip = dc.State().clip;
  return Painter(*surface, clip ? &*clip : nullptr);
}

// Turns a brush into a function from device position to pixel. The background is read from the
// context once, here, but the brush is captured by reference, so the function must not outlive it.
// In TRANSPARENT mode the background is empty and the gaps of a hatch give no pixel.
Painter::Paint BrushPaint(const DeviceContext& dc, const GdiBrush& brush) {
  const DcState& state = dc.State();
  const std::optional<Pixel> background =
      state.bkMode == OPAQUE ? std::optional<Pixel>(PixelOf(state.bkColor)) : std::nullopt;
  return [&brush, background](int x, int y) { return brush.At(x, y, background); };
}

}  // namespace plat::gdi

namespace {

// Puts the edges in order, since the caller may pass them reversed and a mapping may flip them:
// left 10 and right 4 become 4 and 10.
RECT Normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Pens wider than this draw this wide: every pixel of a line is a square of the pen's
// width, so a huge width would cost its square per pixel.
constexpr LONG kMaxPenWidth = 64;

int PenWidth(const DeviceContext& dc) {
  // The pen's width is scaled to device pixels and then held between 1 and 64, so a scaled width
  // of 0 draws as 1 and one of 200 draws as 64.
  return std::clamp<LONG>(dc.DeviceLengthX(dc.State().pen.object->Width()), 1, kMaxPenWidth);
}

std::vector<POINT> DevicePoints(const DeviceContext& dc, std::span<const POINT> points) {
  std::vector<POINT> device;
  device.reserve(points.size());
  for (const POINT& p : points) device.push_back(dc.ToDevice(p));
  return device;
}

// Each point brings its own leading space, so the text joins straight onto the call's name:
// "Polyline 0,0 10,5".
std::string PointsText(std::span<const POINT> points) {
  std::string text;
  for (const POINT& p : points) text.append(1, ' ').append(gdi::PointText(p.x, p.y));
  return text;
}

// Draws connected lines through device points in the context's pen.
void StrokePath(Painter& painter, const DeviceContext& dc, const std::vector<POINT>& points, bool close) {
  const GdiPen& pen = *dc.State().pen.object;
  const int width = PenWidth(dc);
  // One counter is passed to all the segments, the closing one included, instead of a new one
  // starting at each corner.
  int step = 0;
  // Written as i + 1 < size because size - 1 would wrap round to a huge number for an empty list.
  for (size_t i = 0; i + 1 < points.size(); ++i) painter.Line(points[i], points[i + 1], pen, width, step);
  // With only two points the closing line would run back over the first one, so it is left out.
  if (close && points.size() > 2) painter.Line(points.back(), points.front(), pen, width, step);
}

// The frame of a device rectangle in the pen, `width` pixels wide, inside the rectangle.
void StrokeFrame(Painter& painter, const GdiPen& pen, const RECT& r, int width) {
  int step = 0;
  // Each pass draws a ring one pixel thick, one step further in, until a ring would have no width
  // or height. For (0,0)-(4,4) and width 3, the first ring spans 0 to 3 and the second 1 to 2; the
  // third stops, as 2 < 1 fails. Width 0 draws nothing.
  for (int i = 0; i < width && r.left + i < r.right - 1 - i && r.top + i < r.bottom - 1 - i; ++i) {
    const LONG l = r.left + i;
    const LONG t = r.top + i;
    const LONG right = r.right - 1 - i;
    const LONG bottom = r.bottom - 1 - i;
    painter.Line({l, t}, {right, t}, pen, 1, step);
    painter.Line({right, t}, {right, bottom}, pen, 1, step);
    painter.Line({right, bottom}, {l, bottom}, pen, 1, step);
    painter.Line({l, bottom}, {l, t}, pen, 1, step);
  }
}

// The area a flood fill covers: 4-connected visible pixels from the start for which
// `inside` holds of their colour.
template <class Inside>
std::vector<bool> FloodArea(const Painter& painter, const GdiBitmap& bitmap, POINT start, Inside inside) {
  const int width = bitmap.Width();
  std::vector<bool> area(static_cast<size_t>(width) * bitmap.Height(), false);
  // An explicit stack takes the place of recursion, so a large area cannot exhaust the call stack.
  // A pixel may be pushed by several neighbours; the test of `area` drops it after its first
  // visit.
  std::vector<POINT> pending{start};
  // Row by row, the layout in which ExtFloodFill reads the result: with width 10, the pixel (3,2)
  // is entry 23.
  auto at = [width](LONG x, LONG y) { return static_cast<size_t>(y) * width + static_cast<size_t>(x); };
  while (!pending.empty()) {
    const POINT p = pending.back();
    pending.pop_back();
    // Visible has to come first. Neighbours are pushed unchecked, so a position may be -1 or equal
    // to the width, and the two tests after it use the position as an index.
    if (!painter.Visible(p.x, p.y) || area[at(p.x, p.y)] || !inside(bitmap.Get(p.x, p.y))) continue;
    area[at(p.x, p.y)] = true;
    pending.push_back({p.x + 1, p.y});
    pending.push_back({p.x - 1, p.y});
    pending.push_back({p.x, p.y + 1});
    pending.push_back({p.x, p.y - 1});
  }
  return area;
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old != nullptr) *old = dc->State().position;
  dc->Record("MoveToEx " + gdi::PointText(x, y));
  dc->State().position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // The position is kept in logical units and mapped only when a line is drawn, so a change of
  // mapping after MoveToEx also shifts where the line starts on the surface.
  const POINT from = dc->State().position;
  if (auto painter = gdi::BeginDrawing(*dc, "LineTo " + gdi::PointText(x, y))) {
    StrokePath(*painter, *dc, {dc->ToDevice(from), dc->ToDevice(POINT{x, y})}, false);
  }
  // The position moves even when there is no surface to draw on, so GDI state stays the same for
  // printer contexts.
  dc->State().position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Besides too few points, the test keeps negative counts away from the cast to size_t.
  if (points == nullptr || count < 2) return gdi::BadParameter();
  const std::span<const POINT> logical(points, static_cast<size_t>(count));
  if (auto painter = gdi::BeginDrawing(*dc, "Polyline" + PointsText(logical))) {
    StrokePath(*painter, *dc, DevicePoints(*dc, logical), false);
  }
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (points == nullptr || count < 2) return gdi::BadParameter();
  const std::span<const POINT> logical(points, static_cast<size_t>(count));
  if (auto painter = gdi::BeginDrawing(*dc, "Polygon" + PointsText(logical))) {
    const std::vector<POINT> device = DevicePoints(*dc, logical);
    const DcState& state = dc->State();
    // Filled before it is stroked, so that the outline lies on top of the fill.
    painter->FillPolygon(device, state.polyFillMode, gdi::BrushPaint(*dc, *state.brush.object));
    StrokePath(*painter, *dc, device, true);
  }
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  const RECT logical{left, top, right, bottom};
  if (auto painter = gdi::BeginDrawing(*dc, "Rectangle " + gdi::RectText(logical))) {
    const RECT r = Normalised(dc->ToDevice(logical));
    const GdiPen& pen = *dc->State().pen.object;
    const int width = pen.IsNull() ? 0 : PenWidth(*dc);
    // The fill leaves room for the frame. For (0,0)-(10,10), a pen 2 pixels wide leaves
    // (2,2)-(8,8) to the brush. A null pen has no frame, but the fill still ends one pixel short
    // on the right and at the bottom, at (9,9).
    const RECT inside = pen.IsNull() ? RECT{r.left, r.top, r.right - 1, r.bottom - 1}
                                     : RECT{r.left + width, r.top + width, r.right - width, r.bottom - width};
    painter->FillRect(inside, gdi::BrushPaint(*dc, *dc->State().brush.object));
    StrokeFrame(*painter, pen, r, width);
  }
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  const RECT logical{left, top, right, bottom};
  if (auto painter = gdi::BeginDrawing(*dc, "Ellipse " + gdi::RectText(logical))) {
    const RECT r = Normalised(dc->ToDevice(logical));
    const GdiPen& pen = *dc->State().pen.object;
    painter->FillEllipse(r, gdi::BrushPaint(*dc, *dc->State().brush.object));
    if (!pen.IsNull()) {
      const Pixel ink = PixelOf(pen.Color());
      // The outline is a second FillEllipse over the same box, now given the pen's width and a
      // paint that answers the pen's colour at each position. It follows the fill so that it ends
      // up on top.
      painter->FillEllipse(r, [ink](int, int) { return std::optional<Pixel>(ink); }, PenWidth(*dc));
    }
  }
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  auto dc = DcOf(handle);
  // The brush comes from the caller and not from the context, but the gaps of a hatched one still
  // follow the context's background mode and colour.
  auto brush = gdi::ObjectOf<GdiBrush>(brushHandle);
  if (!dc || !brush) return 0;
  if (rect == nullptr) return gdi::BadParameter();
  if (auto painter = gdi::BeginDrawing(*dc, "FillRect " + gdi::RectText(*rect) + " " +
                                                (brush->IsNull() ? "null" : gdi::HexWord(brush->Color())))) {
    painter->FillRect(Normalised(dc->ToDevice(*rect)), gdi::BrushPaint(*dc, *brush));
  }
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  auto dc = DcOf(handle);
  auto brush = gdi::ObjectOf<GdiBrush>(brushHandle);
  if (!dc || !brush) return 0;
  if (rect == nullptr) return gdi::BadParameter();
  if (auto painter = gdi::BeginDrawing(*dc, "FrameRect " + gdi::RectText(*rect))) {
    const RECT r = Normalised(dc->ToDevice(*rect));
    // An empty rectangle counts as success and must stop here, since the strips below are one
    // pixel thick and would paint beside it.
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    const auto paint = gdi::BrushPaint(*dc, *brush);
    // Four strips one device pixel thick, whatever the mapping. The corners are painted twice with
    // the same value, because the paint depends only on the position.
    painter->FillRect({r.left, r.top, r.right, r.top + 1}, paint);
    painter->FillRect({r.left, r.bottom - 1, r.right, r.bottom}, paint);
    painter->FillRect({r.left, r.top, r.left + 1, r.bottom}, paint);
    painter->FillRect({r.right - 1, r.top, r.right, r.bottom}, paint);
  }
  return 1;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (rect == nullptr) return gdi::BadParameter();
  if (auto painter = gdi::BeginDrawing(*dc, "DrawFocusRect " + gdi::RectText(*rect))) {
    GdiBitmap& surface = *dc->Surface();
    RECT r = Normalised(dc->ToDevice(*rect));
    // Cut to just beyond the surface, which bounds the loops for huge rectangles. The margin keeps
    // edges that lie outside from appearing: a left edge at -500 becomes -1, still out of sight,
    // where 0 would draw a border that is not there.
    r = RECT{std::max<LONG>(r.left, -1), std::max<LONG>(r.top, -1), std::min<LONG>(r.right, surface.Width() + 1),
             std::min<LONG>(r.bottom, surface.Height() + 1)};
    // Every other pixel of the border is inverted, so drawing it twice removes it.
    auto invert = [&](LONG x, LONG y) {
      // The pattern follows the device position and not the rectangle's corner, so a repeated call
      // hits the same pixels.
      if ((x + y) % 2 == 0 && painter->Visible(x, y)) surface.Set(x, y, surface.Get(x, y) ^ kWhitePixel);
    };
    for (LONG x = r.left; x < r.right; ++x) {
      invert(x, r.top);
      // In a rectangle one pixel high the top and bottom rows are the same, and a second inversion
      // would undo the first.
      if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    // The corners were inverted with the rows above, so the sides start one row lower and end one
    // row higher.
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
      invert(r.left, y);
      if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
  }
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  auto painter = gdi::BeginDrawing(*dc, "SetPixel " + gdi::PointText(x, y) + " " + gdi::HexWord(color));
  // Without a surface the recorded call counts as done and answers the colour asked for; a pixel
  // off the surface or clipped away answers CLR_INVALID.
  if (!painter) return color;
  const POINT p = dc->ToDevice(POINT{x, y});
  if (!painter->Visible(p.x, p.y)) return CLR_INVALID;
  painter->Plot(p.x, p.y, PixelOf(color));
  // Read back from the surface, because a monochrome bitmap may hold a different colour from the
  // one asked for.
  return ColorOf(dc->Surface()->Get(p.x, p.y));
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = DcOf(handle);
  if (!dc || dc->Surface() == nullptr) return CLR_INVALID;
  const POINT p = dc->ToDevice(POINT{x, y});
  const auto& clip = dc->State().clip;
  // Made directly and not through BeginDrawing, because reading a pixel is not logged; it serves
  // only the visibility test.
  const Painter painter(*dc->Surface(), clip ? &*clip : nullptr);
  if (!painter.Visible(p.x, p.y)) return CLR_INVALID;
  return ColorOf(dc->Surface()->Get(p.x, p.y));
}

BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) return gdi::BadParameter();
  auto painter = gdi::BeginDrawing(*dc, "ExtFloodFill " + gdi::PointText(x, y) + " " + gdi::HexWord(color) +
                                            " " + std::to_string(type));
  if (!painter) return TRUE;
  GdiBitmap& surface = *dc->Surface();
  const POINT start = dc->ToDevice(POINT{x, y});
  // Put through the surface's Fit first, because it is compared with pixels read from that
  // surface.
  const Pixel target = surface.Fit(PixelOf(color));
  if (!painter->Visible(start.x, start.y)) return FALSE;
  const bool surfaceFill = type == FLOODFILLSURFACE;
  // One comparison covers both types: a surface fill has to start on the given colour and a border
  // fill must not. A border fill that starts on the border gives true != false and fails.
  if ((surface.Get(start.x, start.y) == target) != surfaceFill) return FALSE;
  // The whole area is found before a pixel is painted. Painting during the search would change the
  // colours that the search itself tests.
  const std::vector<bool> area = FloodArea(*painter, surface, start, [&](Pixel p) {
    return surfaceFill ? p == target : p != target;
  });
  const auto paint = gdi::BrushPaint(*dc, *dc->State().brush.object);
  for (int row = 0; row < surface.Height(); ++row) {
    for (int column = 0; column < surface.Width(); ++column) {
      if (!area[static_cast<size_t>(row) * surface.Width() + column]) continue;
      // A hatch on a transparent background gives no value between its lines, and those pixels
      // keep their colour. Clipping needs no test here, as FloodArea took in visible pixels only.
      if (auto value = paint(column, row)) surface.Set(column, row, *value);
    }
  }
  return TRUE;
}
