/*
 * Registers the sRGB colour attribute under class id 800 and supplies what the setting template
 * leaves open: applying through the pipeline setter and mapping through MapSRGBColorValue.
 */
#include "model/colour/GSRGBColor.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSRGBColor>, GSRGBColor::kClassId, "GSRGBColor");

}  // namespace

uint16_t GSRGBColor::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GSRGBColor::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapSRGBColorValue(tree, setting); }
