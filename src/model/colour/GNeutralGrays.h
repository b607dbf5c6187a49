#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// How neutral grays of one kind of page object are printed.
class GNeutralGrays : public GColorSetting<GNeutralGrays> {
 public:
  static constexpr uint16_t kClassId = 798;
  static constexpr int32_t kDefaultSetting = 70;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
