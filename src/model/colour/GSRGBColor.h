/*
 * Plugs class id 800, default setting 98 and a value map into the setting template, whose
 * constructors it inherits unchanged.
 */
#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The sRGB colour setting of the page.
class GSRGBColor : public GColorSetting<GSRGBColor> {
 public:
  static constexpr uint16_t kClassId = 800;
  static constexpr int32_t kDefaultSetting = 98;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
