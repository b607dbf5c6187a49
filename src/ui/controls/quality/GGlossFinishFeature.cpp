/*
 * Makes the option available only while the settings hold the attribute.
 */
#include "ui/controls/quality/GGlossFinishFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GGlossFinishFeature::GGlossFinishFeature(GUIContext* context) : GValueFeature(context, attr::kGlossPrintFinish) {}

int16_t GGlossFinishFeature::GetState() {
  return Context()->SettingsView().FindValue(attr::kGlossPrintFinish) != nullptr ? kAvailable : kDisabled;
}

int GGlossFinishFeature::SetValue(int16_t value) {
  // Stored before the reload so that the maps are rebuilt from the new value; the store's result
  // is returned, whatever the reload gives.
  const int stored = GValueFeature::SetValue(value);
  (void)Context()->ReloadTrayBinMaps();
  return stored;
}
