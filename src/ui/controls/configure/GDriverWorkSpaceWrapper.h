#pragma once

#include <memory>

#include "ui/controls/configure/GDriverWorkSpaceFeature.h"
#include "ui/controls/configure/GTextSpinWrapper.h"

// The "Driver Work Space" edit and spin of More Configuration Options.
class GDriverWorkSpaceWrapper : public GTextSpinWrapper<GDriverWorkSpaceFeature> {
 public:
  static constexpr int kEdit = 7041;
  static constexpr int kSpin = 7042;

  explicit GDriverWorkSpaceWrapper(std::unique_ptr<GDriverWorkSpaceFeature> feature);
};
