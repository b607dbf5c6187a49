/*
 * Reads, writes and checks for change one settings value, asking the context for its settings view
 * on each call.
 */
#include "ui/wrappers/GValueFeature.h"

#include "ui/context/GUIContext.h"

int GValueFeature::SetValue(int16_t value) { return Context()->SettingsView().SetValue(id_, value); }

int GValueFeature::HasChanged() { return Context()->SettingsView().HasChanged(id_); }

int16_t GValueFeature::GetValue() { return GetSettingValue(id_); }
