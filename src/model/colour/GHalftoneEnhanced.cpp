#include "model/colour/GHalftoneEnhanced.h"

#include "model/colour/TintoraAccessors.h"
#include "pipeline/PeripheralSetters.h"

// Registered in GHalftone.cpp, ahead of GHalftone, which shares its class id.

uint16_t GHalftoneEnhanced::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int16_t GHalftoneEnhanced::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapHalftoneValue(tree, setting); }
