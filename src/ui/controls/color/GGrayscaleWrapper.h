#pragma once

#include <memory>

#include "ui/controls/color/GCheckBoxWrapper.h"
#include "ui/controls/color/GGrayscaleFeature.h"

// The check box "Print In Grayscale" of the Color page.
class GGrayscaleWrapper : public GCheckBoxWrapper {
 public:
  static constexpr int kCheckBox = 14116;

  explicit GGrayscaleWrapper(std::unique_ptr<GGrayscaleFeature> feature);
};
