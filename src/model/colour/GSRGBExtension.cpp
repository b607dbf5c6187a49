/*
 * Registers the sRGB-extension attribute under class id 1202 and connects the setting template to
 * the pipeline's peripheral setter and to MapSRGBExtensionValue, which turns the setting into its
 * mapped value.
 */
#include "model/colour/GSRGBExtension.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSRGBExtension>, GSRGBExtension::kClassId, "GSRGBExtension");

}  // namespace

uint16_t GSRGBExtension::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GSRGBExtension::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapSRGBExtensionValue(tree, setting); }
