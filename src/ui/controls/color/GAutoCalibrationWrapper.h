#pragma once

#include <memory>

#include "ui/controls/color/GCheckBoxWrapper.h"

// The colour calibration check box of a PostScript printer's Color page.
class GAutoCalibrationWrapper : public GCheckBoxWrapper {
 public:
  static constexpr int kCheckBox = 13526;

  GAutoCalibrationWrapper(std::unique_ptr<GValueFeature> feature, int16_t checkedValue, int16_t uncheckedValue);
};
