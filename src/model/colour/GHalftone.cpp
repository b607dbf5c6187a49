#include "model/colour/GHalftone.h"

#include "model/colour/GHalftoneEnhanced.h"
#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

// Both classes answer class id 790 and the factory keeps the first registration of an
// id, so the order of these two decides what a stored halftone restores as: the enhanced
// one. Both live here, in this order, so that no static-initialisation order across
// files can change it.
const OLClassRegistration enhancedRegistration(&OLClassRegistration::Create<GHalftoneEnhanced>,
                                               GHalftoneEnhanced::kClassId, "GHalftoneEnhanced");
const OLClassRegistration registration(&OLClassRegistration::Create<GHalftone>, GHalftone::kClassId, "GHalftone");

}  // namespace

uint16_t GHalftone::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GHalftone::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapHalftoneValue(tree, setting); }
