#pragma once

#include <cstdint>
#include <vector>

#include "ui/wrappers/GFeature.h"

class MPersistentObject;

// The resolution as one code: 0 600 dpi at 2 bits per pixel, 1 1200 dpi, 2 600 dpi, 3 300
// dpi, and with resolution levels (the settings hold QualityPresetChoice) 4-6 for 1200 dpi
// at levels 141, 180 and 212. Writing a code also sets the resolution enhancement
// (RetChoice) that goes with it.
class GResolutionFeature : public GFeature {
 public:
  explicit GResolutionFeature(GUIContext* context);

  // Disabled when the settings hold no resolution.
  int16_t GetState() override;
  int16_t GetValue();
  int SetValue(int16_t code);
  int HasChanged();
  // The codes of the device's resolutions, in the device's order.
  std::vector<int16_t> Choices();

  // The code of resolution values (level counts only with levels).
  static int16_t CodeOf(int x, int y, int bits, int level, bool levels);

 private:
  bool levels_;
};
