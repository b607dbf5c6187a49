/*
 * Supplies what makes the rectangle a concrete command: a registered factory, empty and copied
 * instances, and execution through the peripheral's DrawRectangle.
 */
#include "pipeline/graphics/GRectangleGraphic.h"

#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRectangleGraphic>, GRectangleGraphic::kClassId,
                                       "GRectangleGraphic");

}  // namespace

GRectangleGraphic* GRectangleGraphic::CreateSameKind() const { return new GRectangleGraphic(); }

GRectangleGraphic* GRectangleGraphic::CreateCopy() const { return new GRectangleGraphic(*this); }

uint16_t GRectangleGraphic::ClassId() const { return kClassId; }

uint16_t GRectangleGraphic::Execute(GPeripheral* peripheral) {
  // Without a peripheral nothing is drawn and the answer is 0.
  return peripheral == nullptr ? 0 : peripheral->DrawRectangle(this);
}
