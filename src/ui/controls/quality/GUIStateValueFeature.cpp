/*
 * Takes the group's availability from a state value while the settings hold the attribute.
 */
#include "ui/controls/quality/GUIStateValueFeature.h"

#include "ui/context/GUIContext.h"

int16_t GUIStateValueFeature::GetState() {
  if (Context()->SettingsView().FindValue(AttributeId()) == nullptr) return kDisabled;
  return GetSettingValue(stateId_);
}
