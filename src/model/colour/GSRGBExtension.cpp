#include "model/colour/GSRGBExtension.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSRGBExtension>, GSRGBExtension::kClassId, "GSRGBExtension");

}  // namespace

uint16_t GSRGBExtension::ApplyTo(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->SetSRGBExtension(this);
}

int16_t GSRGBExtension::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapSRGBExtensionValue(tree, setting); }
