#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The colour map used for one kind of page object.
class GColorMap : public GColorSetting<GColorMap> {
 public:
  static constexpr uint16_t kClassId = 791;
  static constexpr int32_t kDefaultSetting = 15;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
