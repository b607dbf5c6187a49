/*
 * Registers the edge-control attribute under class id 799, so that stored ones can be created
 * again, and forwards applying and value mapping to the pipeline setter and MapEdgeControlValue.
 */
#include "model/colour/GEdgeControl.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GEdgeControl>, GEdgeControl::kClassId, "GEdgeControl");

}  // namespace

uint16_t GEdgeControl::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GEdgeControl::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapEdgeControlValue(tree, setting); }
