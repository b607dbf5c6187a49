/*
 * Closes an open point list at construction, so that the peripheral's DrawPolygon gets a closed
 * outline when the graphic is executed.
 */
#include "pipeline/graphics/GPolygonGraphic.h"

#include <utility>
#include <vector>

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPolygonGraphic>, GPolygonGraphic::kClassId,
                                       "GPolygonGraphic");

}  // namespace

GPolygonGraphic::GPolygonGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id)
    : Level(points, state, id) {
  const uint32_t count = PointCount();
  // A single point equals itself, so it counts as closed and is left alone.
  if (count == 0 || PointAt(0) == PointAt(count - 1)) return;
  std::vector<GPoint> closed;
  closed.reserve(count + 1);
  // Points A, B, C become C, A, B, C: four points that start and end on C.
  closed.push_back(PointAt(count - 1));
  for (uint32_t i = 0; i < count; ++i) closed.push_back(PointAt(i));
  // Comes last because the loop above still reads the old array through PointAt.
  OwnPoints(std::move(closed));
}

GPolygonGraphic* GPolygonGraphic::CreateSameKind() const { return new GPolygonGraphic(); }

GPolygonGraphic* GPolygonGraphic::CreateCopy() const { return new GPolygonGraphic(*this); }

uint16_t GPolygonGraphic::ClassId() const { return kClassId; }

uint16_t GPolygonGraphic::Execute(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->DrawPolygon(this);
}
