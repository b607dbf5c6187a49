/*
 * Registers the class for creation by id and leaves applying and value mapping to free functions.
 */
#include "model/colour/GColorMap.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

// Constructed during static initialisation, so nothing in this code has to call it.
const OLClassRegistration registration(&OLClassRegistration::Create<GColorMap>, GColorMap::kClassId, "GColorMap");

}  // namespace

uint16_t GColorMap::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GColorMap::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapColorMapValue(tree, setting); }
