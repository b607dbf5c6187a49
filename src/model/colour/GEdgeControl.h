/*
 * Gives the shared setting template its class id, default and value map; the template supplies
 * storage, copying and comparison through them.
 */
#pragma once

#include <cstdint>

#include "model/colour/GColorSetting.h"

// The edge-control setting of the page.
class GEdgeControl : public GColorSetting<GEdgeControl> {
 public:
  static constexpr uint16_t kClassId = 799;
  static constexpr int32_t kDefaultSetting = 93;

  using GColorSetting::GColorSetting;

  uint16_t ApplyTo(GPeripheral* peripheral) override;

  static int16_t MapSetting(const GCountedPtr& tree, int32_t setting);
};
