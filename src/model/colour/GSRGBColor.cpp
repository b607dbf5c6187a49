#include "model/colour/GSRGBColor.h"

#include "model/colour/TintoraAccessors.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GSRGBColor>, GSRGBColor::kClassId, "GSRGBColor");

}  // namespace

uint16_t GSRGBColor::ApplyTo(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->SetSRGBColor(this);
}

int16_t GSRGBColor::MapSetting(const GCountedPtr& tree, int32_t setting) { return MapSRGBColorValue(tree, setting); }
