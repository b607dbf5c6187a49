// The drawing operations of the PCL XL writer: paths, primitives and scan lines.

#include <cmath>
#include <vector>

#include "model/core/MPersistentComposite.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPointListGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/XLRelativeRuns.h"
#include "writers/pclxl/XLScanLines.h"
#include "writers/pclxl/XLTables.h"

namespace {

// The 1 and the 3 match the offsets that each item brings: one point for a line, three for a
// Bezier segment.
constexpr XLRunShape kLineRuns{xl::kLineRelPath, 1, 6};
constexpr XLRunShape kBezierRuns{xl::kBezierRelPath, 3, 2};

XLBox<int16_t> Box(const GRect& r) { return {r.left, r.top, r.right, r.bottom}; }
XLXY<int16_t> XY(const GPoint& p) { return {p.x, p.y}; }
// A box without width or height; the figure methods add no operator for one and leave the current
// point alone.
bool IsFlat(const GRect& r) { return r.right == r.left || r.bottom == r.top; }
// Widened to 32 bits before subtracting, since two 16-bit coordinates can lie further apart than
// 16 bits hold: from -30000 to 30000 is 60000.
XLOffset Offset(const GPoint& from, const GPoint& to) {
  return {int32_t{to.x} - from.x, int32_t{to.y} - from.y};
}

// Null for a null graphic as well as for one of another class, so callers need a single test.
GPointListGraphic* PointList(GGraphic* graphic) { return dynamic_cast<GPointListGraphic*>(graphic); }

// The point of the ellipse in the bounds that lies in the direction of `toward` from the
// centre; the centre itself for a direction of no length.
GPoint EllipsePointToward(const GRect& r, const GPoint& toward) {
  const double rx = (r.right - r.left) / 2.0;
  const double ry = (r.bottom - r.top) / 2.0;
  const double cx = r.left + rx;
  const double cy = r.top + ry;
  // The angle is taken from the centre and then scaled by each radius. For the box (0,0)-(200,100)
  // and toward (300,50), the centre is (100,50), the angle 0 and the result (200,50). The casts
  // drop fractions.
  const double angle = std::atan2(toward.y - cy, toward.x - cx);
  return {static_cast<int16_t>(cx + rx * std::cos(angle)), static_cast<int16_t>(cy + ry * std::sin(angle))};
}

}  // namespace

// Decides whether painting must switch the transparency modes for a while. With transparent_ set,
// a solid or scaled-pattern brush needs it, and a fixed-pattern brush does not, whatever the pen.
// Without a brush the pen decides, unless brushOnly: a solid pen then gives true for a path but
// false for scan lines.
bool GCheetah::NeedsTransparencyBracket(bool brushOnly) const {
  if (transparent_ == 0) return false;
  const auto painted = [](int32_t kind) { return kind == kSolidSource || kind == kScaledPattern; };
  return painted(brushKind_) || (!brushOnly && brushKind_ == kNoSource && painted(penKind_));
}

// Mode 0 is opaque and 1 transparent in PCL XL. CloseTransparency repeats the test instead of
// remembering the answer, so transparent_ and the pen and brush kinds must not change between the
// two calls, or the modes would not be put back.
void GCheetah::OpenTransparency(bool brushOnly) {
  if (!NeedsTransparencyBracket(brushOnly)) return;
  XLSetPatternTxMode(stream_.get(), 0);
  XLSetSourceTxMode(stream_.get(), 0);
}

void GCheetah::CloseTransparency(bool brushOnly) {
  if (!NeedsTransparencyBracket(brushOnly)) return;
  XLSetPatternTxMode(stream_.get(), 1);
  XLSetSourceTxMode(stream_.get(), 1);
}

void GCheetah::PaintPath() {
  OpenTransparency(false);
  XLPaintPath(stream_.get());
  CloseTransparency(false);
}

// Inside an open path a figure only adds its segments; outside one it is a path of its own,
// started here and painted by EndFigure. Both ask IsInPath, so whatever a caller enters between
// them it must also leave.
void GCheetah::BeginFigure() {
  if (!IsInPath()) XLNewPath(stream_.get());
}

void GCheetah::EndFigure() {
  if (!IsInPath()) PaintPath();
}

void GCheetah::MoveTo(int16_t x, int16_t y) {
  XLSetCursor(stream_.get(), XLXY<int16_t>{x, y});
  // The tracked point must follow the cursor sent to the printer, because the next relative runs
  // are measured from it.
  currentX_ = x;
  currentY_ = y;
}

// Offsets from the current point through the points from `first` on, as line runs; a
// point too far from the one before for a 16-bit offset is drawn to absolutely.
void GCheetah::WriteLineRuns(const GPointListGraphic& graphic, uint32_t first) {
  const uint32_t count = graphic.PointCount();
  // Also keeps count - first below from wrapping around.
  if (first >= count) return;
  std::vector<XLOffset> offsets;
  offsets.reserve(count - first);
  GPoint from(currentX_, currentY_);
  for (uint32_t i = first; i < count; ++i) {
    // Each offset starts at the point before it: from (10,10), the points (15,10) and (15,30) give
    // (5,0) and (0,20), and (15,30) becomes the current point.
    offsets.push_back(Offset(from, graphic.PointAt(i)));
    from = graphic.PointAt(i);
  }
  // The callback's item counts from 0 at the first offset, hence first + item to find the absolute
  // point.
  XLWriteRelativeRuns(stream_.get(), kLineRuns, offsets,
                      [&](size_t item) { XLLinePath(stream_.get(), XY(graphic.PointAt(first + item))); });
  currentX_ = from.x;
  currentY_ = from.y;
}

// Each segment's three points relative to the end of the segment before.
void GCheetah::WriteBezierRuns(const GPointListGraphic& graphic) {
  const uint32_t segments = graphic.BezierSegmentCount();
  if (segments == 0) return;
  std::vector<XLOffset> offsets;
  offsets.reserve(3 * segments);
  GPoint from(currentX_, currentY_);
  for (uint32_t segment = 0; segment < segments; ++segment) {
    // All three offsets share one origin, which moves only after the segment. After a segment
    // ending at (30,10), the points (40,10), (50,0), (60,0) give (10,0), (20,-10), (30,-10).
    for (uint32_t p = 0; p < 3; ++p) offsets.push_back(Offset(from, graphic.PointAt(3 * segment + p)));
    from = graphic.PointAt(3 * segment + 2);
  }
  // Here the callback receives a segment number, not a point number, so it is multiplied by 3.
  XLWriteRelativeRuns(stream_.get(), kBezierRuns, offsets, [&](size_t segment) {
    XLBezierPath(stream_.get(), XY(graphic.PointAt(3 * segment)), XY(graphic.PointAt(3 * segment + 1)),
                 XY(graphic.PointAt(3 * segment + 2)));
  });
  currentX_ = from.x;
  currentY_ = from.y;
}

uint16_t GCheetah::DrawArc(GGraphic* graphic) {
  GPointListGraphic* arc = PointList(graphic);
  if (arc == nullptr) return OutputStatus();
  const GRect bounds = arc->BoundingBox();
  BeginFigure();
  if (!IsFlat(bounds)) {
    // The arc operator takes the direction as an argument, so the two points keep their order,
    // unlike in DrawChord and DrawPie.
    XLArcPath(stream_.get(), Box(bounds), XY(*arc->FirstExtraPoint()), XY(*arc->SecondExtraPoint()),
              static_cast<uint8_t>(arc->GetKind() != 0 ? 1 : 0));
    // An arc is open, so drawing that continues the path goes on from its end; the tracked point
    // is computed from the second extra point.
    const GPoint end = EllipsePointToward(bounds, *arc->SecondExtraPoint());
    currentX_ = end.x;
    currentY_ = end.y;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawChord(GGraphic* graphic) {
  GPointListGraphic* chord = PointList(graphic);
  if (chord == nullptr) return OutputStatus();
  const GRect bounds = chord->BoundingBox();
  const bool forward = chord->GetKind() != 0;
  // The chord operator has no direction argument, so the direction is expressed by the order of
  // the points: kind 0 swaps them.
  const GPoint& start = forward ? *chord->FirstExtraPoint() : *chord->SecondExtraPoint();
  const GPoint& end = forward ? *chord->SecondExtraPoint() : *chord->FirstExtraPoint();
  BeginFigure();
  if (!IsFlat(bounds)) {
    XLChordPath(stream_.get(), Box(bounds), XY(start), XY(end));
    currentX_ = bounds.left;
    currentY_ = bounds.top;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawPie(GGraphic* graphic) {
  GPointListGraphic* pie = PointList(graphic);
  if (pie == nullptr) return OutputStatus();
  const GRect bounds = pie->BoundingBox();
  const bool forward = pie->GetKind() != 0;
  // Ordered as in DrawChord: with extra points A and B, a nonzero kind runs from A to B and kind 0
  // from B to A.
  const GPoint& start = forward ? *pie->FirstExtraPoint() : *pie->SecondExtraPoint();
  const GPoint& end = forward ? *pie->SecondExtraPoint() : *pie->FirstExtraPoint();
  BeginFigure();
  if (!IsFlat(bounds)) {
    XLPiePath(stream_.get(), Box(bounds), XY(start), XY(end));
    currentX_ = bounds.left;
    currentY_ = bounds.top;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawEllipse(GGraphic* graphic) {
  GPointListGraphic* ellipse = PointList(graphic);
  if (ellipse == nullptr) return OutputStatus();
  const GRect bounds = ellipse->BoundingBox();
  BeginFigure();
  if (!IsFlat(bounds)) {
    XLEllipsePath(stream_.get(), Box(bounds));
    currentX_ = bounds.left;
    currentY_ = bounds.top;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawRectangle(GRectangleGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  const GRect bounds = graphic->BoundingBox();
  BeginFigure();
  if (!IsFlat(bounds)) {
    XLRectanglePath(stream_.get(), Box(bounds));
    currentX_ = bounds.left;
    currentY_ = bounds.top;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawRoundRectangle(GGraphic* graphic) {
  GPointListGraphic* rectangle = PointList(graphic);
  if (rectangle == nullptr) return OutputStatus();
  const GRect bounds = rectangle->BoundingBox();
  // The third extra point is a size, not a position: its x and y are the width and height of the
  // corner ellipse.
  const GPoint& corner = *rectangle->ThirdExtraPoint();
  BeginFigure();
  if (!IsFlat(bounds)) {
    // A negative corner size has no meaning: square corners.
    const XLXY<uint16_t> ellipse{static_cast<uint16_t>(corner.x < 0 ? 0 : corner.x),
                                 static_cast<uint16_t>(corner.y < 0 ? 0 : corner.y)};
    XLRoundRectanglePath(stream_.get(), Box(bounds), ellipse);
    currentX_ = bounds.left;
    currentY_ = bounds.top;
    EndFigure();
  }
  return OutputStatus();
}

uint16_t GCheetah::DrawPolygon(GPolygonGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  BeginFigure();
  // PointAt(0) below needs a point, so an empty polygon leaves before any segment is written or
  // painted.
  if (graphic->PointCount() == 0) return OutputStatus();
  const GPoint& first = graphic->PointAt(0);
  MoveTo(first.x, first.y);
  // Starts again at point 0, where the cursor already is, so the first offset is (0,0). The
  // triangle (0,0), (10,0), (0,10) gives (0,0), (10,0), (-10,10), and closing the subpath draws
  // the last side.
  WriteLineRuns(*graphic, 0);
  XLCloseSubPath(stream_.get());
  EndFigure();
  return OutputStatus();
}

uint16_t GCheetah::DrawPolyline(GGraphic* graphic) {
  GPointListGraphic* line = PointList(graphic);
  if (line == nullptr) return OutputStatus();
  BeginFigure();
  EnterPath();
  // The start comes from the first extra point; the listed points are all line ends.
  MoveTo(line->FirstExtraPoint()->x, line->FirstExtraPoint()->y);
  WriteLineRuns(*line, 0);
  // Must come before EndFigure, which would otherwise still find a path open and leave a
  // standalone polyline unpainted.
  LeavePath();
  EndFigure();
  return OutputStatus();
}

uint16_t GCheetah::DrawPolylineTo(GGraphic* graphic) {
  // Only lengthens the path from the tracked point; it neither starts nor paints one.
  if (GPointListGraphic* line = PointList(graphic)) WriteLineRuns(*line, 0);
  return OutputStatus();
}

uint16_t GCheetah::DrawPolyBezier(GPolyBezierGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  BeginFigure();
  EnterPath();
  // Without a whole segment the cursor and the tracked point stay where they are.
  if (graphic->BezierSegmentCount() > 0) {
    MoveTo(graphic->FirstExtraPoint()->x, graphic->FirstExtraPoint()->y);
    WriteBezierRuns(*graphic);
  }
  LeavePath();
  EndFigure();
  return OutputStatus();
}

uint16_t GCheetah::DrawPolyBezierTo(GGraphic* graphic) {
  GPointListGraphic* curve = PointList(graphic);
  if (curve == nullptr) return OutputStatus();
  BeginFigure();
  WriteBezierRuns(*curve);
  EndFigure();
  return OutputStatus();
}

uint16_t GCheetah::DrawPath(GPathGraphic* path) {
  if (path == nullptr) return OutputStatus();
  BeginFigure();
  // While the path is entered, the children's BeginFigure and EndFigure neither start nor paint
  // anything, so all children form one path that is painted once below.
  EnterPath();
  const MCountedPtrVector& children = path->Children().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    // Children that are not graphics are skipped. Their answers can be dropped because the output
    // status returned at the end keeps a failure.
    if (auto* child = dynamic_cast<GGraphic*>(children.At(i)->Target())) (void)child->Execute(this);
  }
  LeavePath();
  // Asked after LeavePath, so it tells whether this path lies within another. The outermost one is
  // painted, unless it serves as a clip; a nested one leaves painting to the outer path and at
  // most closes its subpath.
  if (!IsInPath()) {
    if (!PathIsClip()) PaintPath();
  } else if (path->GetFlags() != 0) {
    XLCloseSubPath(stream_.get());
  }
  return OutputStatus();
}

uint16_t GCheetah::BeginScanLines(GGraphic*) {
  SetInScanLines(true);
  // Scan lines fill with the brush alone, so the pen is left out of the decision. EndScanLines
  // must pass the same true, and closes in the reverse order, after the scan has ended.
  OpenTransparency(true);
  XLBeginScan(stream_.get());
  return OutputStatus();
}

// Point 0 holds the line's y; points 1..n the runs (x start, x end). The data gives for
// each run the gap from the end of the run before and the run's length.
uint16_t GCheetah::DrawScanLine(GGraphic* graphic) {
  GPointListGraphic* line = PointList(graphic);
  if (line == nullptr || line->PointCount() < 2) return OutputStatus();
  // Point 0 is not a run, and the count is sent as 16 bits. The loop uses the same limited number,
  // so the words that follow always match the announced count.
  const uint32_t runs = std::min<uint32_t>(line->PointCount() - 1, 0xFFFF);
  const int16_t firstStart = line->PointAt(1).x;
  XLScanLineRel(stream_.get(), static_cast<uint16_t>(firstStart), static_cast<uint16_t>(line->PointAt(0).y),
                static_cast<uint16_t>(runs));
  // Starting at the first run's own start makes its gap 0. For y 50 and the runs (10,20) and
  // (25,40), the operator gets x 10, y 50 and 2 runs, and the words are 0, 10, 5, 15.
  int32_t previousEnd = firstStart;
  for (uint32_t i = 1; i <= runs; ++i) {
    const GPoint& run = line->PointAt(i);
    XLWriteWord(stream_.get(), static_cast<uint16_t>(run.x - previousEnd));
    XLWriteWord(stream_.get(), static_cast<uint16_t>(run.y - run.x));
    previousEnd = run.y;
  }
  return OutputStatus();
}

uint16_t GCheetah::EndScanLines(GGraphic*) {
  SetInScanLines(false);
  XLEndScan(stream_.get());
  CloseTransparency(true);
  return OutputStatus();
}
