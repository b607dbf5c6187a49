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

GPointListGraphic* PointList(GGraphic* graphic) { return dynamic_cast<GPointListGraphic*>(graphic); }

}  // namespace

void GPostScript::BeginFigure() {
  SetCoordinateMode(kDeviceSpace);
  if (!IsInPath()) (void)output_->NewPath();
}

void GPostScript::EndFigure() {
  if (!IsInPath()) (void)output_->PaintPath();
}

void GPostScript::SetCurrent(int16_t x, int16_t y) {
  currentX_ = x;
  currentY_ = y;
}

void GPostScript::MoveOrLine(const GPoint& point) {
  (void)output_->MoveOrLine(point.x, point.y);
  SetCurrent(point.x, point.y);
}

// The points as line ends, read by the procedure from the file after its name.
void GPostScript::WritePolyLine(const GPointListGraphic& graphic) {
  const uint32_t count = graphic.PointCount();
  if (count == 0) return;
  PSLIB& out = *output_;
  (void)out.PolyLine(count);
  out.SetDataLength(4 * count);
  for (uint32_t i = 0; i < count; ++i) {
    (void)out.PutInt(graphic.PointAt(i).x);
    (void)out.PutInt(graphic.PointAt(i).y);
  }
  SetCurrent(graphic.PointAt(count - 1).x, graphic.PointAt(count - 1).y);
}

void GPostScript::WritePolyBezier(const GPointListGraphic& graphic) {
  const uint32_t segments = graphic.BezierSegmentCount();
  if (segments == 0) return;
  PSLIB& out = *output_;
  (void)out.PolyBezier(3 * segments);
  out.SetDataLength(12 * segments);
  for (uint32_t i = 0; i < 3 * segments; ++i) {
    (void)out.PutInt(graphic.PointAt(i).x);
    (void)out.PutInt(graphic.PointAt(i).y);
  }
  const GPoint& last = graphic.PointAt(3 * segments - 1);
  SetCurrent(last.x, last.y);
}

uint16_t GPostScript::DrawArc(GGraphic* graphic) {
  GPointListGraphic* arc = PointList(graphic);
  if (arc == nullptr) return TakeOutputStatus();
  const GRect box = arc->BoundingBox();
  const GPoint& start = *arc->FirstExtraPoint();
  const GPoint& end = *arc->SecondExtraPoint();
  BeginFigure();
  (void)output_->Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y,
                     arc->GetKind() != 0 ? 1 : 0);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawChord(GGraphic* graphic) {
  GPointListGraphic* chord = PointList(graphic);
  if (chord == nullptr) return TakeOutputStatus();
  const GRect box = chord->BoundingBox();
  const bool forward = chord->GetKind() != 0;
  const GPoint& first = forward ? *chord->FirstExtraPoint() : *chord->SecondExtraPoint();
  const GPoint& second = forward ? *chord->SecondExtraPoint() : *chord->FirstExtraPoint();
  BeginFigure();
  (void)output_->Chord(box.left, box.top, box.right, box.bottom, first.x, first.y, second.x, second.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPie(GGraphic* graphic) {
  GPointListGraphic* pie = PointList(graphic);
  if (pie == nullptr) return TakeOutputStatus();
  const GRect box = pie->BoundingBox();
  const bool forward = pie->GetKind() != 0;
  const GPoint& first = forward ? *pie->FirstExtraPoint() : *pie->SecondExtraPoint();
  const GPoint& second = forward ? *pie->SecondExtraPoint() : *pie->FirstExtraPoint();
  BeginFigure();
  (void)output_->Pie(box.left, box.top, box.right, box.bottom, first.x, first.y, second.x, second.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawEllipse(GGraphic* graphic) {
  GPointListGraphic* ellipse = PointList(graphic);
  if (ellipse == nullptr) return TakeOutputStatus();
  const GRect box = ellipse->BoundingBox();
  BeginFigure();
  (void)output_->Ellipse(box.left, box.top, box.right, box.bottom);
  SetCurrent(box.left, box.top);
  EndFigure();
  return TakeOutputStatus();
}

// Outside a path the rectangle paints itself; inside one it only adds its outline.
uint16_t GPostScript::DrawRectangle(GRectangleGraphic* graphic) {
  if (graphic == nullptr) return TakeOutputStatus();
  const GRect box = graphic->BoundingBox();
  SetCoordinateMode(kDeviceSpace);
  const bool inPath = IsInPath();
  if (!inPath) (void)output_->NewPath();
  (void)output_->Rectangle(box.left, box.top, box.right, box.bottom, !inPath);
  SetCurrent(box.left, box.top);
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawRoundRectangle(GGraphic* graphic) {
  GPointListGraphic* rectangle = PointList(graphic);
  if (rectangle == nullptr) return TakeOutputStatus();
  const GRect box = rectangle->BoundingBox();
  const GPoint& corner = *rectangle->ThirdExtraPoint();
  BeginFigure();
  (void)output_->RoundRectangle(box.left, box.top, box.right, box.bottom, corner.x, corner.y);
  SetCurrent(box.left, box.top);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPolygon(GPolygonGraphic* graphic) {
  if (graphic == nullptr || graphic->PointCount() == 0) return TakeOutputStatus();
  BeginFigure();
  MoveOrLine(graphic->PointAt(0));
  WritePolyLine(*graphic);
  (void)output_->ClosePath();
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPolyline(GGraphic* graphic) {
  GPointListGraphic* line = PointList(graphic);
  if (line == nullptr) return TakeOutputStatus();
  BeginFigure();
  EnterPath();
  MoveOrLine(*line->FirstExtraPoint());
  WritePolyLine(*line);
  LeavePath();
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPolylineTo(GGraphic* graphic) {
  GPointListGraphic* line = PointList(graphic);
  if (line == nullptr) return TakeOutputStatus();
  SetCoordinateMode(kDeviceSpace);
  WritePolyLine(*line);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPolyBezier(GPolyBezierGraphic* graphic) {
  if (graphic == nullptr || graphic->BezierSegmentCount() == 0) return TakeOutputStatus();
  BeginFigure();
  EnterPath();
  const GPoint start = *graphic->FirstExtraPoint();
  MoveOrLine(start);
  WritePolyBezier(*graphic);
  LeavePath();
  const GPoint& last = graphic->PointAt(3 * graphic->BezierSegmentCount() - 1);
  if (last.x == start.x && last.y == start.y) (void)output_->ClosePath();
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPolyBezierTo(GGraphic* graphic) {
  GPointListGraphic* curve = PointList(graphic);
  if (curve == nullptr) return TakeOutputStatus();
  SetCoordinateMode(kDeviceSpace);
  WritePolyBezier(*curve);
  EndFigure();
  return TakeOutputStatus();
}

uint16_t GPostScript::DrawPath(GPathGraphic* path) {
  if (path == nullptr) return TakeOutputStatus();
  SetCoordinateMode(kDeviceSpace);
  if (!IsInPath()) (void)output_->NewPath();
  EnterPath();
  const MCountedPtrVector& children = path->Children().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (auto* child = dynamic_cast<GGraphic*>(children.At(i)->Target())) (void)child->Execute(this);
  }
  LeavePath();
  if (IsInPath()) {
    if (path->GetFlags() != 0) (void)output_->ClosePath();
  } else if (!PathIsClip()) {
    (void)output_->PaintPath();
  }
  return TakeOutputStatus();
}

uint16_t GPostScript::BeginScanLines(GGraphic*) {
  SetCoordinateMode(kDeviceSpace);
  SetInScanLines(true);
  (void)output_->EmptyOperator();
  return TakeOutputStatus();
}

// Point 0 holds the line's y; points 1..n the runs (x start, x end). The procedure reads
// for each run the gap from the end of the run before and the run's length.
uint16_t GPostScript::DrawScanLine(GGraphic* graphic) {
  GPointListGraphic* line = PointList(graphic);
  if (line == nullptr || line->PointCount() < 2) return TakeOutputStatus();
  SetCoordinateMode(kDeviceSpace);
  PSLIB& out = *output_;
  const uint32_t runs = line->PointCount() - 1;
  const int32_t firstStart = line->PointAt(1).x;
  (void)out.ScanLines(line->PointAt(0).y, firstStart, runs);
  int32_t previousEnd = firstStart;
  for (uint32_t i = 1; i <= runs; ++i) {
    const GPoint& run = line->PointAt(i);
    (void)out.PutInt(int64_t{run.x} - previousEnd);
    (void)out.PutInt(int64_t{run.y} - run.x);
    previousEnd = run.y;
  }
  return TakeOutputStatus();
}

uint16_t GPostScript::EndScanLines(GGraphic*) {
  SetInScanLines(false);
  (void)output_->EmptyOperator();
  return TakeOutputStatus();
}
