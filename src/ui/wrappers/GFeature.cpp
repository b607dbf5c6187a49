/*
 * Reads the context's access flags and settings; a setting keeps only its low 16 bits.
 */
#include "ui/wrappers/GFeature.h"

#include "ui/context/GUIContext.h"

int GFeature::GetAccessFlags() { return context_->AccessFlags(); }

int16_t GFeature::GetSettingValue(const int32_t& id) const {
  int value = 0;
  (void)context_->SettingsView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}
