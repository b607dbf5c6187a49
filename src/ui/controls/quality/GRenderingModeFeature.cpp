/*
 * Ties the generic value feature to the rasterization attribute, and adds the two button states,
 * read from the settings, and the device's answer on whether modes can be chosen.
 */
#include "ui/controls/quality/GRenderingModeFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GRenderingModeFeature::GRenderingModeFeature(GUIContext* context) : GValueFeature(context, attr::kRasterizationChoice) {}

int16_t GRenderingModeFeature::GetState() { return GetSettingValue(kPageRasterStateId); }

int16_t GRenderingModeFeature::GraphicsRasterState() const { return GetSettingValue(kGraphicsRasterStateId); }

int16_t GRenderingModeFeature::DeviceOffersModes() const {
  int offered = 0;
  (void)Context()->DeviceView().GetValue(attr::kRenderingItem566, &offered);
  return offered != 0 ? 1 : 0;
}
