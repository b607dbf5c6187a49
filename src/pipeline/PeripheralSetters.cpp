/*
 * Forwards each attribute or colour paint to the matching setter of a peripheral and passes back
 * its answer, or 0 when nothing can take it.
 */
#include "pipeline/PeripheralSetters.h"

#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "pipeline/GPeripheral.h"

namespace pipeline {

#define Z410_DEFINE_APPLY(Attribute, Setter)                                     \
  uint16_t ApplyToPeripheral(GPeripheral* peripheral, Attribute* attribute) {    \
    return peripheral == nullptr ? 0 : peripheral->Setter(attribute);            \
  }
Z410_PERIPHERAL_SETTERS(Z410_DEFINE_APPLY)
#undef Z410_DEFINE_APPLY

uint16_t ApplyPenColor(GPeripheral* peripheral, GColorPaint* paint) {
  // A null pointer casts to null too, so one test covers both a missing peripheral and another
  // kind.
  auto* device = dynamic_cast<GPageDescriptionDevice*>(peripheral);
  return device == nullptr ? 0 : device->SetPenColor(paint);
}

uint16_t ApplyBrushColor(GPeripheral* peripheral, GColorPaint* paint) {
  auto* device = dynamic_cast<GPageDescriptionDevice*>(peripheral);
  return device == nullptr ? 0 : device->SetBrushColor(paint);
}

}  // namespace pipeline
