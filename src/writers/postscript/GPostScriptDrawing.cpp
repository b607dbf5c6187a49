// The drawing operations of the PostScript writer: paths, primitives and scan lines, each
// a call of the graphics procedure set in device space.

#include <algorithm>

#include "model/core/MPersistentComposite.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPointListGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/postscript/GPostScript.h"

namespace {

// The cast yields null both for a null graphic and for one that is not a point list. The drawing
// methods test for it before they write, so such a command leaves the output untouched and just
// answers the output status.
GPointListGraphic* PostScriptPointList(GGraphic* graphic) { return dynamic_cast<GPointListGraphic*>(graphic); }

}  // namespace

// Paired with EndFigure around a primitive. Both ask IsInPath, so a figure drawn on its own gets a
// new path and is painted, while one drawn inside an open path only adds its outline to that path.
// The coordinate mode comes first because the switch may itself write output, and the figure's
// coordinates are device pixels.
void GPostScript::BeginFigure() {
  SetCoordinateMode(kDeviceSpace);
  if (!IsInPath()) output_->NewPath();
}

void GPostScript::EndFigure() {
  if (!IsInPath()) output_->PaintPath();
}

// Only records the position that CurrentX and CurrentY answer; nothing is written. The callers
// keep it in step with what they have just sent.
void GPostScript::SetCurrent(int16_t x, int16_t y) {
  currentX_ = x;
  currentY_ = y;
}

void GPostScript::MoveOrLine(const GPoint& point) {
  output_->MoveOrLine(point.x, point.y);
  SetCurrent(point.x, point.y);
}

// The points as line ends, read by the procedure from the file after its name.
void GPostScript::WritePolyLine(const GPointListGraphic& graphic) {
  // An empty list must stop here: the last point is read at count - 1, which would wrap round for
  // an unsigned zero.
  const uint32_t count = graphic.PointCount();
  if (count == 0) return;
  PSLIB& out = *output_;
  out.PolyLine(count);
  // The length announced is four bytes for a point, two for each coordinate, so 3 points announce
  // 12 bytes. It has to agree with the two PutInt calls for each point in the loop below.
  out.SetDataLength(4 * count);
  for (uint32_t i = 0; i < count; ++i) {
    out.PutInt(graphic.PointAt(i).x);
    out.PutInt(graphic.PointAt(i).y);
  }
  SetCurrent(graphic.PointAt(count - 1).x, graphic.PointAt(count - 1).y);
}

// Writes whole segments of three points each: two control points and an end point. The start of
// the curve is not in the list; it is the current point, set by DrawPolyBezier beforehand or left
// by an earlier operation for DrawPolyBezierTo. Two segments give 6 points and 24 bytes, and point
// 5 becomes the current position.
void GPostScript::WritePolyBezier(const GPointListGraphic& graphic) {
  const uint32_t segments = graphic.BezierSegmentCount();
  if (segments == 0) return;
  PSLIB& out = *output_;
  out.PolyBezier(3 * segments);
  out.SetDataLength(12 * segments);
  for (uint32_t i = 0; i < 3 * segments; ++i) {
    out.PutInt(graphic.PointAt(i).x);
    out.PutInt(graphic.PointAt(i).y);
  }
  const GPoint& last = graphic.PointAt(3 * segments - 1);
  SetCurrent(last.x, last.y);
}

uint16_t GPostScript::DrawArc(GGraphic* graphic) {
  GPointListGraphic* arc = PostScriptPointList(graphic);
  if (arc == nullptr) return OutputStatus();
  const GRect box = arc->BoundingBox();
  // The graphic must carry both extra points, as they are dereferenced without a test. They give
  // the start and end of the arc, and the kind is passed on as a direction flag of 0 or 1.
  const GPoint& start = *arc->FirstExtraPoint();
  const GPoint& end = *arc->SecondExtraPoint();
  BeginFigure();
  output_->Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y,
               arc->GetKind() != 0 ? 1 : 0);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawChord(GGraphic* graphic) {
  GPointListGraphic* chord = PostScriptPointList(graphic);
  if (chord == nullptr) return OutputStatus();
  const GRect box = chord->BoundingBox();
  // Unlike the arc, the chord call has no direction flag. A kind of 0 is expressed by exchanging
  // the two end points, so the procedure can run the same way round in both cases.
  const bool forward = chord->GetKind() != 0;
  const GPoint& first = forward ? *chord->FirstExtraPoint() : *chord->SecondExtraPoint();
  const GPoint& second = forward ? *chord->SecondExtraPoint() : *chord->FirstExtraPoint();
  BeginFigure();
  output_->Chord(box.left, box.top, box.right, box.bottom, first.x, first.y, second.x, second.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPie(GGraphic* graphic) {
  GPointListGraphic* pie = PostScriptPointList(graphic);
  if (pie == nullptr) return OutputStatus();
  const GRect box = pie->BoundingBox();
  // The same exchange of end points as in DrawChord stands in for a direction flag.
  const bool forward = pie->GetKind() != 0;
  const GPoint& first = forward ? *pie->FirstExtraPoint() : *pie->SecondExtraPoint();
  const GPoint& second = forward ? *pie->SecondExtraPoint() : *pie->FirstExtraPoint();
  BeginFigure();
  output_->Pie(box.left, box.top, box.right, box.bottom, first.x, first.y, second.x, second.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawEllipse(GGraphic* graphic) {
  GPointListGraphic* ellipse = PostScriptPointList(graphic);
  if (ellipse == nullptr) return OutputStatus();
  const GRect box = ellipse->BoundingBox();
  BeginFigure();
  output_->Ellipse(box.left, box.top, box.right, box.bottom);
  SetCurrent(box.left, box.top);
  EndFigure();
  return OutputStatus();
}

// Outside a path the rectangle paints itself; inside one it only adds its outline.
uint16_t GPostScript::DrawRectangle(GRectangleGraphic* graphic) {
  if (graphic == nullptr) return OutputStatus();
  const GRect box = graphic->BoundingBox();
  SetCoordinateMode(kDeviceSpace);
  // The paint decision goes into the Rectangle call as its last argument, so EndFigure is not used
  // here; calling it as well would paint a second time.
  const bool inPath = IsInPath();
  if (!inPath) output_->NewPath();
  output_->Rectangle(box.left, box.top, box.right, box.bottom, !inPath);
  SetCurrent(box.left, box.top);
  return OutputStatus();
}

uint16_t GPostScript::DrawRoundRectangle(GGraphic* graphic) {
  GPointListGraphic* rectangle = PostScriptPointList(graphic);
  if (rectangle == nullptr) return OutputStatus();
  const GRect box = rectangle->BoundingBox();
  // The third extra point holds the corner measures, x and y, not a position on the page.
  const GPoint& corner = *rectangle->ThirdExtraPoint();
  BeginFigure();
  output_->RoundRectangle(box.left, box.top, box.right, box.bottom, corner.x, corner.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPolygon(GPolygonGraphic* graphic) {
  if (graphic == nullptr || graphic->PointCount() == 0) return OutputStatus();
  BeginFigure();
  // The first point is both the move target and the first line end of the list, so the figure
  // starts with a line of no length. ClosePath then draws the side from the last point back to the
  // first.
  MoveOrLine(graphic->PointAt(0));
  WritePolyLine(*graphic);
  output_->ClosePath();
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPolyline(GGraphic* graphic) {
  GPointListGraphic* line = PostScriptPointList(graphic);
  if (line == nullptr) return OutputStatus();
  BeginFigure();
  // BeginFigure has to run before EnterPath, and EndFigure after LeavePath, because both ask
  // IsInPath about the surrounding path. Inside the pair the answer would be true even for a line
  // drawn on its own, which would then get neither a new path nor its painting.
  EnterPath();
  MoveOrLine(*line->FirstExtraPoint());
  WritePolyLine(*line);
  LeavePath();
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPolylineTo(GGraphic* graphic) {
  GPointListGraphic* line = PostScriptPointList(graphic);
  if (line == nullptr) return OutputStatus();
  // BeginFigure is not used, since the lines continue from the current point and a new path would
  // discard it. Outside a path, EndFigure still paints the result.
  SetCoordinateMode(kDeviceSpace);
  WritePolyLine(*line);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPolyBezier(GPolyBezierGraphic* graphic) {
  if (graphic == nullptr || graphic->BezierSegmentCount() == 0) return OutputStatus();
  BeginFigure();
  EnterPath();
  const GPoint start = *graphic->FirstExtraPoint();
  MoveOrLine(start);
  WritePolyBezier(*graphic);
  LeavePath();
  const GPoint& last = graphic->PointAt(3 * graphic->BezierSegmentCount() - 1);
  // A curve that ends where it began is closed, so that its ends meet in a line join instead of
  // two caps. A curve from (10, 10) back to (10, 10) is closed; one ending at (10, 11) stays open.
  // This must come before EndFigure paints.
  if (last.x == start.x && last.y == start.y) output_->ClosePath();
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPolyBezierTo(GGraphic* graphic) {
  GPointListGraphic* curve = PostScriptPointList(graphic);
  if (curve == nullptr) return OutputStatus();
  // As in DrawPolylineTo, no new path is begun, because the first segment starts at the current
  // point.
  SetCoordinateMode(kDeviceSpace);
  WritePolyBezier(*curve);
  EndFigure();
  return OutputStatus();
}

uint16_t GPostScript::DrawPath(GPathGraphic* path) {
  if (path == nullptr) return OutputStatus();
  SetCoordinateMode(kDeviceSpace);
  if (!IsInPath()) output_->NewPath();
  EnterPath();
  const MCountedPtrVector& children = path->Children().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    // Each child that is a graphic is executed against this writer while the path is open, so the
    // figures drawn here add outlines without painting. Other children are skipped. The child's
    // own answer is dropped, as the output status is answered at the end.
    if (auto* child = dynamic_cast<GGraphic*>(children.At(i)->Target())) (void)child->Execute(this);
  }
  LeavePath();
  // After LeavePath this asks about a path around this one. A nested path is closed if its flags
  // are non-zero and is left for the outer path to paint. An outermost path is painted, unless it
  // is being built as a clip, in which case it stays as the current path.
  if (IsInPath()) {
    if (path->GetFlags() != 0) output_->ClosePath();
  } else if (!PathIsClip()) {
    output_->PaintPath();
  }
  return OutputStatus();
}

uint16_t GPostScript::BeginScanLines(GGraphic*) {
  SetCoordinateMode(kDeviceSpace);
  SetInScanLines(true);
  output_->EmptyOperator();
  return OutputStatus();
}

// Point 0 holds the line's y; points 1..n the runs (x start, x end). The procedure reads
// for each run the gap from the end of the run before and the run's length.
uint16_t GPostScript::DrawScanLine(GGraphic* graphic) {
  GPointListGraphic* line = PostScriptPointList(graphic);
  // Fewer than two points means a line without runs, and the count of runs below relies on at
  // least one.
  if (line == nullptr || line->PointCount() < 2) return OutputStatus();
  SetCoordinateMode(kDeviceSpace);
  PSLIB& out = *output_;
  const uint32_t runs = line->PointCount() - 1;
  const int32_t firstStart = line->PointAt(1).x;
  out.ScanLines(line->PointAt(0).y, firstStart, runs);
  // Starting from the first run's own start makes the first gap 0. Runs (10, 20) and (25, 40) are
  // sent with start 10 as the pairs 0, 10 and 5, 15.
  int32_t previousEnd = firstStart;
  for (uint32_t i = 1; i <= runs; ++i) {
    const GPoint& run = line->PointAt(i);
    // Widening to 64 bits before subtracting keeps the difference of two distant coordinates from
    // overflowing.
    out.PutInt(int64_t{run.x} - previousEnd);
    out.PutInt(int64_t{run.y} - run.x);
    previousEnd = run.y;
  }
  return OutputStatus();
}

uint16_t GPostScript::EndScanLines(GGraphic*) {
  // Ends the state set by BeginScanLines. The graphic is not looked at in either call, so it may
  // be null.
  SetInScanLines(false);
  output_->EmptyOperator();
  return OutputStatus();
}
