#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The sRGB-extension setting of one kind of page object.
class GSRGBExtension : public GColorSetting<GSRGBExtension> {
 public:
  static constexpr uint16_t kClassId = 1202;
  static constexpr int32_t kDefaultSetting = 100;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
