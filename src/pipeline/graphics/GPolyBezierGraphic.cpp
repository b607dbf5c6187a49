/*
 * Moves the start point of a Bezier run out of the point array at construction, leaving only
 * segment points there, and has the peripheral draw the run on execution.
 */
#include "pipeline/graphics/GPolyBezierGraphic.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPolyBezierGraphic>, GPolyBezierGraphic::kClassId,
                                       "GPolyBezierGraphic");

}  // namespace

GPolyBezierGraphic::GPolyBezierGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id)
    : Level(points, state, id) {
  if (PointCount() == 0) return;
  // Saved before the drop, which takes this point out of the array: seven points given leave six,
  // which BezierSegmentCount counts as two segments.
  SetFirstExtraPoint(PointAt(0));
  DropFirstPoint();
}

GPolyBezierGraphic* GPolyBezierGraphic::CreateSameKind() const { return new GPolyBezierGraphic(); }

GPolyBezierGraphic* GPolyBezierGraphic::CreateCopy() const { return new GPolyBezierGraphic(*this); }

uint16_t GPolyBezierGraphic::ClassId() const { return kClassId; }

uint16_t GPolyBezierGraphic::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DrawPolyBezier(this);
}
