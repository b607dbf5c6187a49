// The PCL 5 writer's vector paths: every vector graphic of a page in the vector language.
// Polylines and polygons go out as encoded relative coordinates (PE), Bezier runs as BZ,
// arcs and ellipses as Bezier curves computed in fixed point, rectangles as closed
// polygons or rectangle fills. A figure that is filled is collected in the printer's
// polygon buffer (polygon mode), so that the figures of a path fill as one polygon; the
// last polygon filled alone is remembered, and drawing the same polygon again only fills
// or strokes the buffer once more.

#include <algorithm>
#include <cmath>

#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GClipToRectangle.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPointListGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/Pcl5ArcMath.h"

namespace {

// Turns graphics into HP-GL/2 commands, mostly through one frame: enter vector mode, end an open
// subpolygon, move with the pen up, save the polygon flags, BeginFigure, send the coordinates,
// then EndFigure with the saved flags. The kCollectingPolygon bit decides whether a figure is
// stroked directly or gathered first. A path sets the bit for its children, and the level that
// turned it on does the closing, filling and stroking. Relative coordinates are measured from
// vectors_.currentX and currentY, so a move that is sent must also be recorded there. Rectangles
// that are only filled and scan lines bypass polygon mode and are cut to a one-rectangle clip
// here.
GPointListGraphic* VectorsPointList(GGraphic* graphic) { return dynamic_cast<GPointListGraphic*>(graphic); }

}  // namespace

// Polygon mode and figures.

void GPcl5e::EnterVectorForDrawing() {
  // Asks for the input window as well as the transparency and logical operation. FillRectangleRun
  // and BeginScanLines leave the window bit out because their shapes are clipped before they are
  // sent.
  EnterVectorMode(kSourceTransparencyBit | kLogicalOperationBit | kInputWindowBit);
}

// Sends nothing; it only records where the pen stands after a command. SendEncodedOffsets
// subtracts this position, so a stale value would shift the whole next polyline.
void GPcl5e::SetCurrentPosition(int32_t x, int32_t y) {
  vectors_.currentX = x;
  vectors_.currentY = y;
}

void GPcl5e::StartSubPolygon() {
  // PM1 closes the subpolygon before it while polygon mode stays open. It has to go out before the
  // pen-up move, so that the move starts the new figure instead of extending the old one.
  if ((vectors_.polygonFlags & kPolygonModeOpen) != 0) Send("PM1");
}

// The caller saves polygonFlags before this call and has already moved to the start point, because
// PM0 takes the current pen position as the polygon's first vertex. With fillWanted false the
// figure still joins a collection that an outer path or figure has begun.
void GPcl5e::BeginFigure(bool fillWanted) {
  if (fillWanted) vectors_.polygonFlags |= kCollectingPolygon;
  if ((vectors_.polygonFlags & kCollectingPolygon) != 0) {
    // The polygon buffer is about to receive other points, so the remembered polygon no longer
    // describes it.
    ForgetPolygon();
    if ((vectors_.polygonFlags & kPolygonModeOpen) == 0) {
      Send("PM0");
      vectors_.polygonFlags |= kPolygonModeOpen;
    }
    // No pen is chosen while collecting; FillAndEdge selects brush and pen once the polygon is
    // complete.
    return;
  }
  const bool plainStroke = state_.drawFlags == kStrokeFlag &&
                           (paints_.penKind == kSolidPaint || paints_.penKind == kOpaquePattern);
  SetPatternTransparency(plainStroke ? 0 : state_.transparency);
  SelectPenFor(paints_.penKind, kPenUse);
}

// The figure that opened polygon mode closes it and fills and strokes the polygon. A
// figure inside a path leaves that to the path.
void GPcl5e::EndFigure(uint8_t saved) {
  // An equal collecting bit means that this figure did not start the collection. Returning early
  // also keeps kPolygonModeOpen set, so the next child of a path sends PM1 instead of a second
  // PM0.
  if ((vectors_.polygonFlags & kCollectingPolygon) == (saved & kCollectingPolygon)) return;
  if ((vectors_.polygonFlags & kPolygonModeOpen) != 0) {
    Send("PM2");
    FillAndEdge();
  }
  // Restoring the saved flags clears both the collecting and the open bit when the outermost level
  // ends.
  vectors_.polygonFlags = saved;
}

// Works on whatever the printer's polygon buffer holds and sends no coordinates, which is what
// lets RefillRememberedPolygon reuse it. The fill goes first, so the outline lies on top.
void GPcl5e::FillAndEdge() {
  if ((state_.drawFlags & kFillFlag) != 0) {
    SelectPenFor(paints_.brushKind, kBrushUse);
    Send("FP%fA%A0", {state_.fillRule});
  }
  if ((state_.drawFlags & kStrokeFlag) != 0) {
    SelectPenFor(paints_.penKind, kPenUse);
    Send("EP");
  }
}

void GPcl5e::SelectPenFor(int32_t kind, int32_t use) {
  SelectColor(kind, use, 0);
  // Solid paints and opaque patterns set pattern transparency to 0; other kinds take the current
  // state's value.
  SetPatternTransparency(kind != kSolidPaint && kind != kOpaquePattern ? state_.transparency : 0);
}

void GPcl5e::SelectPenForced(int32_t kind, int32_t use) {
  SelectColor(kind, use, 1);
  SetPatternTransparency(kind != kSolidPaint && kind != kOpaquePattern ? state_.transparency : 0);
}

// The remembered polygon.

bool GPcl5e::IsRememberedPolygon(const GPolygonGraphic& polygon) {
  // Points are compared only outside a collection, since inside one the polygon must be added to
  // the buffer again. A mismatch also drops the memory, as the caller goes on to draw something
  // else.
  if (vectors_.hasRememberedPolygon && (vectors_.polygonFlags & kCollectingPolygon) == 0 &&
      polygon.PointCount() == vectors_.rememberedPolygon.size()) {
    bool same = true;
    for (uint32_t i = 0; i < polygon.PointCount() && same; ++i) same = polygon.PointAt(i) == vectors_.rememberedPolygon[i];
    if (same) return true;
  }
  ForgetPolygon();
  return false;
}

void GPcl5e::RememberPolygon(const GPolygonGraphic& polygon) {
  vectors_.rememberedPolygon.assign(polygon.Points().array, polygon.Points().array + polygon.PointCount());
  vectors_.hasRememberedPolygon = true;
}

void GPcl5e::ForgetPolygon() {
  vectors_.rememberedPolygon.clear();
  vectors_.hasRememberedPolygon = false;
}

void GPcl5e::ReleaseRememberedPolygon() { ForgetPolygon(); }

uint16_t GPcl5e::RefillRememberedPolygon() {
  FillAndEdge();
  return TakeStatus();
}

// Coordinates.

void GPcl5e::SendEncodedMove(int32_t x, int32_t y) {
  // In PE, "<" lifts the pen and "=" makes the next pair absolute. The closing semicolon ends the
  // command, so PM0 or a pen selection may follow before the offsets.
  Send("PE=<%fA%G0%fB%G0;", {x, y});
  SetCurrentPosition(x, y);
}

// Each pair is the distance from the point before it. After a move to the first point, a polygon
// (10,10), (20,10), (20,30) goes out as (0,0), (10,0), (0,20) and, with backToFirst, (-10,-20).
void GPcl5e::SendEncodedOffsets(const GPointListGraphic& graphic, bool backToFirst) {
  Send("PE");
  const auto offsetTo = [this](int32_t x, int32_t y) {
    Send("%fA%G0%fB%G0", {x - vectors_.currentX, y - vectors_.currentY});
    SetCurrentPosition(x, y);
  };
  for (uint32_t i = 0; i < graphic.PointCount(); ++i) offsetTo(graphic.PointAt(i).x, graphic.PointAt(i).y);
  if (backToFirst && graphic.PointCount() > 0) offsetTo(graphic.PointAt(0).x, graphic.PointAt(0).y);
  Send(";");
}

template <class Points>
void GPcl5e::SendPointList(const Points& points, size_t first, size_t end) {
  // The end index is exclusive and the last pair has no trailing comma: first 1 and end 4 send
  // points 1, 2 and 3.
  for (size_t i = first; i < end; ++i) {
    Send(i + 1 < end ? "%fA%A0,%fB%A0," : "%fA%A0,%fB%A0",
         {int32_t{points[i].x}, int32_t{points[i].y}});
  }
}

// Polylines, polygons and Bezier runs.

void GPcl5e::WritePolylineTo(const GPointListGraphic& graphic) {
  EnterVectorForDrawing();
  if (graphic.PointCount() == 0) return;
  const uint8_t saved = vectors_.polygonFlags;
  BeginFigure(false);
  SendEncodedOffsets(graphic, false);
  EndFigure(saved);
}

uint16_t GPcl5e::DrawPolylineTo(GGraphic* graphic) {
  if (const GPointListGraphic* line = VectorsPointList(graphic)) WritePolylineTo(*line);
  return TakeStatus();
}

uint16_t GPcl5e::DrawPolyline(GGraphic* graphic) {
  const GPointListGraphic* line = VectorsPointList(graphic);
  if (line == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  StartSubPolygon();
  // A polyline's start is kept apart from its point list, as the first extra point.
  SendEncodedMove(line->FirstExtraPoint()->x, line->FirstExtraPoint()->y);
  EnterPath();
  WritePolylineTo(*line);
  LeavePath();
  return TakeStatus();
}

uint16_t GPcl5e::DrawPolygon(GPolygonGraphic* graphic) {
  if (graphic == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  // This test comes before BeginFigure, which would forget the remembered polygon. An empty
  // polygon does not match either, because empty ones are not remembered, and returns just below.
  if (IsRememberedPolygon(*graphic)) return RefillRememberedPolygon();
  if (graphic->PointCount() == 0) return TakeStatus();
  StartSubPolygon();
  SendEncodedMove(graphic->PointAt(0).x, graphic->PointAt(0).y);
  const uint8_t saved = vectors_.polygonFlags;
  BeginFigure(true);
  SendEncodedOffsets(*graphic, true);
  EndFigure(saved);
  // Remembered only after EndFigure, when the flags are back to their saved state. A polygon
  // inside a collecting path is skipped, because the buffer then holds other figures too.
  if ((vectors_.polygonFlags & kCollectingPolygon) == 0) RememberPolygon(*graphic);
  return TakeStatus();
}

void GPcl5e::WritePolyBezierTo(const GPointListGraphic& graphic) {
  EnterVectorForDrawing();
  // BZ takes three points for each curve, two controls and an end, and starts at the pen position.
  // Two segments send points 0 to 5, and point 5 becomes the current position.
  const uint32_t points = 3 * graphic.BezierSegmentCount();
  if (points == 0) return;
  const uint8_t saved = vectors_.polygonFlags;
  BeginFigure(false);
  Send("PDBZ");
  SendPointList(graphic.Points().array, 0, points);
  EndFigure(saved);
  SetCurrentPosition(graphic.PointAt(points - 1).x, graphic.PointAt(points - 1).y);
}

uint16_t GPcl5e::DrawPolyBezierTo(GGraphic* graphic) {
  if (const GPointListGraphic* curve = VectorsPointList(graphic)) WritePolyBezierTo(*curve);
  return TakeStatus();
}

uint16_t GPcl5e::DrawPolyBezier(GPolyBezierGraphic* graphic) {
  if (graphic == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  if (graphic->BezierSegmentCount() == 0) return TakeStatus();
  StartSubPolygon();
  const GPoint start = *graphic->FirstExtraPoint();
  Send("PU%fA%A0,%fB%A0", {start.x, start.y});
  const uint8_t saved = vectors_.polygonFlags;
  // A closed curve is collected even outside a path. The nested BeginFigure and EndFigure in
  // WritePolyBezierTo then see the bit already set and leave the closing to this level.
  BeginFigure(graphic->IsClosed());
  SetCurrentPosition(start.x, start.y);
  EnterPath();
  WritePolyBezierTo(*graphic);
  LeavePath();
  EndFigure(saved);
  return TakeStatus();
}

// Arcs, chords, pies and ellipses.

uint16_t GPcl5e::DrawArcFigure(GGraphic* graphic, ArcFigure figure) {
  GPointListGraphic* shape = VectorsPointList(graphic);
  if (shape == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  const GRect bounds = shape->BoundingBox();
  // The sum is formed in 32 bits and only the half is narrowed: 30000 and 32000 give 62000, then
  // 31000. An ellipse uses this top centre as both start and end of its arc.
  const GPoint top(static_cast<int16_t>((int32_t{bounds.left} + bounds.right) / 2), bounds.top);
  const ArcPointList points = figure == ArcFigure::kEllipse
                                  ? ArcPoints(bounds, top, top, shape->GetKind())
                                  : ArcPoints(bounds, *shape->FirstExtraPoint(), *shape->SecondExtraPoint(),
                                              shape->GetKind());
  const ArcPoint& start = points.front();
  const ArcPoint centre{(int32_t{bounds.left} + bounds.right) / 2, (int32_t{bounds.top} + bounds.bottom) / 2};
  StartSubPolygon();
  const uint8_t saved = vectors_.polygonFlags;
  if (figure == ArcFigure::kPie) {
    // The centre must be reached before BeginFigure, so that it becomes the pie's first vertex;
    // the line to the arc's start is then part of the figure.
    Send("PU%fA%A0,%fB%A0", {centre.x, centre.y});
    BeginFigure(true);
    Send("PD%fA%A0,%fB%A0PD", {start.x, start.y});
    Send("BZ");
  } else {
    Send("PU%fA%A0,%fB%A0", {start.x, start.y});
    // An open arc does not ask for filling, so outside a path it is stroked directly; chords and
    // ellipses are collected.
    BeginFigure(figure != ArcFigure::kArc);
    Send("PDBZ");
  }
  // Starts at index 1 because the pen already stands on the arc's first point.
  SendPointList(points.points, 1, points.count);
  SetCurrentPosition(points.back().x, points.back().y);
  if (figure == ArcFigure::kChord) {
    Send("PD%fA%A0,%fB%A0", {start.x, start.y});
    SetCurrentPosition(start.x, start.y);
  } else if (figure == ArcFigure::kPie) {
    Send("PD%fA%A0,%fB%A0", {centre.x, centre.y});
    SetCurrentPosition(centre.x, centre.y);
  }
  EndFigure(saved);
  return TakeStatus();
}

uint16_t GPcl5e::DrawArc(GGraphic* graphic) { return DrawArcFigure(graphic, ArcFigure::kArc); }
uint16_t GPcl5e::DrawChord(GGraphic* graphic) { return DrawArcFigure(graphic, ArcFigure::kChord); }
uint16_t GPcl5e::DrawPie(GGraphic* graphic) { return DrawArcFigure(graphic, ArcFigure::kPie); }
uint16_t GPcl5e::DrawEllipse(GGraphic* graphic) { return DrawArcFigure(graphic, ArcFigure::kEllipse); }

// Paths.

uint16_t GPcl5e::DrawPath(GPathGraphic* path) {
  if (path == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  const uint8_t saved = vectors_.polygonFlags;
  // Only the collecting bit is set here. The first child that draws sends PM0 from its own start
  // point, and if no child draws, EndFigure finds the mode unopened and sends nothing.
  if ((state_.drawFlags & kFillFlag) != 0 || path->GetFlags() != 0) vectors_.polygonFlags |= kCollectingPolygon;
  // The children answer their own statuses; the first failure is the path's.
  uint16_t failure = 0;
  EnterPath();
  const MCountedPtrVector& children = path->Children().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (auto* child = dynamic_cast<GGraphic*>(children.At(i)->Target())) {
      const uint16_t status = child->Execute(this);
      if (failure == 0) failure = status;
    }
  }
  LeavePath();
  // Must follow the children, since it fills and strokes all they collected; the status is taken
  // afterwards so that it covers this output too.
  EndFigure(saved);
  const uint16_t status = TakeStatus();
  return failure != 0 ? failure : status;
}

// Rectangles.

uint16_t GPcl5e::DrawRectangle(GRectangleGraphic* graphic) {
  if (graphic == nullptr) return TakeStatus();
  const GRect bounds = graphic->BoundingBox();
  MPersistentObject* graphicState = FindState(kGraphicStateId);
  auto* clip =
      graphicState == nullptr ? nullptr : dynamic_cast<GClipToRectangle*>(graphicState->FindById(attr::kClip));
  // Without a clip object the whole rectangle is drawn once, whatever the clip kind.
  if (state_.clipKind != kClipOther || clip == nullptr) {
    DrawRectangleRun(bounds);
    return TakeStatus();
  }
  // Under several clip rectangles the rectangle is drawn once within each.
  for (uint32_t i = 0; i < clip->RectCount() && OutputStatus() == 0; ++i) {
    const GRect part = clip->RectAt(i).Intersect(bounds);
    if (!part.IsEmpty()) DrawRectangleRun(part);
  }
  return TakeStatus();
}

void GPcl5e::DrawRectangleRun(const GRect& rectangle) {
  if (rectangle.left == rectangle.right || rectangle.top == rectangle.bottom) return;
  // Inside a path the rectangle has to be a polygon figure even when it is only filled, or it
  // would not fill together with its neighbours.
  if (IsInPath() || (state_.drawFlags & kStrokeFlag) != 0) {
    EnterVectorForDrawing();
    StartSubPolygon();
    SendEncodedMove(rectangle.left, rectangle.top);
    const uint8_t saved = vectors_.polygonFlags;
    BeginFigure(true);
    // Registers A and B are placeholders, so that C and D hold width and height. "0C-" is postfix
    // for 0 minus C: a 100 by 40 rectangle sends (100,0), (0,40), (-100,0), (0,-40) and ends at
    // its starting corner.
    Send("PE%fC%G0%f0%G0%f0%G0%fD%G0%f0C-%G0%f0%G0%f0%G0%f0D-%G0;",
         {0, 0, rectangle.Width(), rectangle.Height()});
    EndFigure(saved);
    SetCurrentPosition(rectangle.left, rectangle.top);
  } else if (state_.drawFlags == kFillFlag) {
    FillRectangleRun(rectangle);
  }
}

// Answers whether the caller must send IW, which without parameters resets the window. If a
// one-rectangle clip is still wanted, the window is marked pending again, because later drawing
// that is not clipped here needs it.
bool GPcl5e::DropRectangleWindow() {
  if (state_.clipKindSent != kClipOneRectangle) return false;
  state_.clipKindSent = kClipPage;
  if (state_.clipKind == kClipOneRectangle) state_.vectorPending |= kInputWindowBit;
  else state_.vectorPending &= ~kInputWindowBit;
  return true;
}

// A rectangle only filled: cut to a one-rectangle clip by the writer, so the printer's
// window is not needed for it.
void GPcl5e::FillRectangleRun(GRect rectangle) {
  if (state_.clipKind == kClipOneRectangle) {
    // With a clip from 0 to 100 both ways, a rectangle from (50,50) to (200,80) shrinks to width
    // 50 and height 30.
    rectangle = rectangle.Intersect(state_.clipRect);
    if (rectangle.IsEmpty()) return;
  }
  EnterVectorMode(kSourceTransparencyBit | kLogicalOperationBit);
  SelectPenFor(paints_.brushKind, kBrushUse);
  const bool dropWindow = DropRectangleWindow();
  const std::initializer_list<int32_t> registers = {rectangle.left, rectangle.top, rectangle.Width(),
                                                    rectangle.Height()};
  if (state_.capabilities.vectorRectangles != 0) {
    Send(dropWindow ? "IWPU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0" : "PU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0", registers);
  } else {
    // RR builds its rectangle in the printer's polygon buffer, so a remembered polygon is lost;
    // the RQ branch keeps the memory.
    ForgetPolygon();
    Send(dropWindow ? "IWPU%fA%A0,%fB%A0RR%fC%A0,%fD%F1" : "PU%fA%A0,%fB%A0RR%fC%A0,%fD%F1", registers);
  }
  SetCurrentPosition(rectangle.left, rectangle.top);  // a rectangle fill leaves the pen at its corner
}

uint16_t GPcl5e::DrawRoundRectangle(GGraphic* graphic) {
  GPointListGraphic* shape = VectorsPointList(graphic);
  if (shape == nullptr) return TakeStatus();
  EnterVectorForDrawing();
  StartSubPolygon();
  const GRect bounds = shape->BoundingBox();
  const GPoint corner = *shape->ThirdExtraPoint();
  // The third extra point holds the full width and height of the corner ellipse. Integer halving
  // drops an odd unit: 15 gives 7.
  const int32_t halfWidth = corner.x / 2;
  const int32_t halfHeight = corner.y / 2;
  // The registers A to F are left, top, right, bottom, half width and half height, and both
  // outlines below compute their points from them in postfix form.
  const std::initializer_list<int32_t> registers = {bounds.left, bounds.top, bounds.right,
                                                    bounds.bottom, halfWidth, halfHeight};
  Send("PU%fAE+%A0,%fB%A0", registers);
  const uint8_t saved = vectors_.polygonFlags;
  BeginFigure(true);
  // Equal corner sizes allow circular AA arcs of 90 degrees. Otherwise each corner is a Bezier
  // curve whose control points lie 0.46 of the radius from the corner: with right 200 and half
  // width 20, the curve leaves the top edge at 180 with its first control at 190.8.
  if (corner.x == corner.y) {
    Send("PD%fCE-%A0,%fB%A0AA%fCE-%A0,%fBF+%A0,90PD%fC%A0,%fDF-%A0AA%fCE-%A0,%fDF-%A0,90PD%fAE+%A0,%fD%A0AA%fAE+%A0,"
         "%fDF-%A0,90PD%fA%A0,%fBF+%A0AA%fAE+%A0,%fBF+%A0,90PD%fCE-%A0,%fB%A0",
         registers);
  } else {
    Send("PD%fCE-%A0,%fB%A0BZ%fCE0.46*-%A0,%fB%A0,%fC%A0,%fBF0.46*+%A0,%fC%A0,%fBF+%A0PD%fC%A0,%fDF-%A0BZ%fC%A0,"
         "%fDF0.46*-%A0,%fCE0.46*-%A0,%fD%A0,%fCE-%A0,%fD%A0PD%fAE+%A0,%fD%A0BZ%fAE0.46*+%A0,%fD%A0,%fA%A0,%fDF0."
         "46*-%A0,%fA%A0,%fDF-%A0PD%fA%A0,%fBF+%A0BZ%fA%A0,%fBF0.46*+%A0,%fAE0.46*+%A0,%fB%A0,%fAE+%A0,%fB%A0PD%"
         "fCE-%A0,%fB%A0",
         registers);
  }
  EndFigure(saved);
  // The outline ends where the top edge meets the right-hand corner.
  SetCurrentPosition(bounds.right - halfWidth, bounds.top);
  return TakeStatus();
}

// Scan lines: the filled runs of a raster shape, each a thin rectangle fill.

uint16_t GPcl5e::BeginScanLines(GGraphic*) {
  SetInScanLines(true);
  EnterVectorMode(kSourceTransparencyBit | kLogicalOperationBit);
  // The brush is selected once for the whole run of scan lines; DrawScanLine sets only the
  // transparency, so it relies on this call coming first.
  SelectPenFor(paints_.brushKind, kBrushUse);
  return TakeStatus();
}

uint16_t GPcl5e::DrawScanLine(GGraphic* graphic) {
  GPointListGraphic* line = VectorsPointList(graphic);
  if (line == nullptr || line->PointCount() == 0) return TakeStatus();
  // Point 0 carries the row in its y. Each later point is a run, with its start in x and its end
  // in y.
  const int32_t row = line->PointAt(0).y;
  const bool clipped = state_.clipKind == kClipOneRectangle;
  const GRect& clip = state_.clipRect;
  if (clipped && (row < clip.top || row >= clip.bottom)) return TakeStatus();
  const int32_t kind = paints_.brushKind;
  SetPatternTransparency(kind != kSolidPaint && kind != kOpaquePattern ? state_.transparency : 0);
  if (DropRectangleWindow()) Send("IW");
  for (uint32_t i = 1; i < line->PointCount(); ++i) {
    int32_t start = line->PointAt(i).x;
    int32_t end = line->PointAt(i).y;
    if (clipped) {
      // Run ends are exclusive. With a clip from 100 to 200, a run 50 to 150 becomes 100 to 150,
      // and one starting at 200 is skipped.
      if (end <= clip.left || start >= clip.right) continue;
      start = std::max<int32_t>(start, clip.left);
      end = std::min<int32_t>(end, clip.right);
    }
    SendScanRun(start, end, row);
  }
  return TakeStatus();
}

// A run is 1.9 dots high at page scale 1, written with one decimal; a scale too small
// for a hundredth counts as one hundredth, so the height stays finite.
void GPcl5e::SendScanRun(int32_t xStart, int32_t xEnd, int32_t row) {
  float scaleX = 1.0F;
  float scaleY = 1.0F;
  GetPageScale(scaleX, scaleY);
  const double hundredths = std::trunc(static_cast<double>(scaleY) * 100.0);
  const int32_t scale =
      std::fabs(hundredths) >= 1.0 && std::fabs(hundredths) < 1e9 ? static_cast<int32_t>(hundredths) : 1;
  Send("PU%fA%A0,%fB%A0RR%fC%A0,%f190D/%F1", {xStart, row, xEnd - xStart, scale});
  SetCurrentPosition(xStart, row);
}

uint16_t GPcl5e::EndScanLines(GGraphic*) {
  SetInScanLines(false);
  return TakeStatus();
}
