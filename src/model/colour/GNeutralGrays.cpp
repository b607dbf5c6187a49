/*
 * Registers the neutral-grays attribute under class id 798 at static initialisation, and hands its
 * two class-specific steps to the pipeline's peripheral setter and to MapNeutralGraysValue.
 */
#include "model/colour/GNeutralGrays.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNeutralGrays>, GNeutralGrays::kClassId, "GNeutralGrays");

}  // namespace

uint16_t GNeutralGrays::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GNeutralGrays::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapNeutralGraysValue(tree, setting); }
