/*
 * Passes the raster compression value straight to and from the settings view, keeping no copy, so
 * each read and change test reflects the settings as they stand.
 */
#include "ui/controls/quality/GRasterCompressionFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

int16_t GRasterCompressionFeature::GetValue() const { return GetSettingValue(attr::kRasterCompression); }

int GRasterCompressionFeature::SetValue(int16_t value) {
  return Context()->SettingsView().SetValue(attr::kRasterCompression, value);
}

int GRasterCompressionFeature::HasChanged() const { return Context()->SettingsView().HasChanged(attr::kRasterCompression); }
