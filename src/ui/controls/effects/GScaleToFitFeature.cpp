/*
 * Reads and writes the settings for printing on another paper size. Each call goes to the context
 * and nothing is cached here, so a value set through one method is seen by the next reader.
 * Whether large papers can be scaled down is asked of the device instead.
 */
#include "ui/controls/effects/GScaleToFitFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GScaleToFitFeature::GScaleToFitFeature(GUIContext* context) : GValueFeature(context, attr::kFitToOtherSizeChoice) {}

int16_t GScaleToFitFeature::GetState() {
  if (Context()->SettingsView().FindValue(attr::kFitToOtherSizeChoice) == nullptr) return kDisabled;
  return GetSettingValue(kStateId);
}

int GScaleToFitFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  // The paper size counts as well, since the wrapper selects it in its list while the choice is
  // off.
  for (int32_t id : {attr::kFitToOtherSizeChoice, attr::kTargetSizeChoice, attr::kPaperSize}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  return 0;
}

int16_t GScaleToFitFeature::TargetSize() const { return GetSettingValue(attr::kTargetSizeChoice); }
int GScaleToFitFeature::SetTargetSize(int16_t code) { return Context()->SettingsView().SetValue(attr::kTargetSizeChoice, code); }
int16_t GScaleToFitFeature::ScalePage() const { return GetSettingValue(attr::kScalePageChoice); }
int GScaleToFitFeature::SetScalePage(int16_t scale) { return Context()->SettingsView().SetValue(attr::kScalePageChoice, scale); }
int16_t GScaleToFitFeature::PaperSize() const { return GetSettingValue(attr::kPaperSize); }

int16_t GScaleToFitFeature::ScaleFromLargePaper() const {
  // GetValue's result is ignored, so the preset 0 is the answer when nothing is written.
  int value = 0;
  (void)Context()->DeviceView().GetValue(attr::kScaleFromLargePaper, &value);
  return static_cast<int16_t>(value);
}
