#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The halftone setting of the enhanced colour control. The factory creates it for
// class id 790, so stored plain halftones come back as this class.
class GHalftoneEnhanced : public GColorSetting<GHalftoneEnhanced> {
 public:
  static constexpr uint16_t kClassId = 790;
  static constexpr int32_t kDefaultSetting = 40;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
