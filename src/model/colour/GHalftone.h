#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The halftone setting of the level-1 colour control. It shares its class id with
// GHalftoneEnhanced, whose registration comes first, so a stored halftone always
// restores as the enhanced one; plain halftones are only ever made directly or copied.
class GHalftone : public GColorSetting<GHalftone> {
 public:
  static constexpr uint16_t kClassId = 790;
  static constexpr int32_t kDefaultSetting = 40;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
