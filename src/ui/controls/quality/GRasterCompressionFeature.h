#pragma once

#include "ui/wrappers/GFeature.h"

// The PCL XL raster compression: 0 automatic, 1 best quality, 2 maximum compression.
class GRasterCompressionFeature : public GFeature {
 public:
  explicit GRasterCompressionFeature(GUIContext* context) : GFeature(context) {}

  // 0 when the settings hold none.
  int16_t GetValue() const;
  int SetValue(int16_t value);
  int HasChanged() const;
};
