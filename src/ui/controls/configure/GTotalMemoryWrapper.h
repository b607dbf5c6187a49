#pragma once

#include <memory>

#include "ui/controls/configure/GTextSpinWrapper.h"
#include "ui/controls/configure/GTotalMemoryFeature.h"

// The "Total Memory" edit and spin of More Configuration Options.
class GTotalMemoryWrapper : public GTextSpinWrapper<GTotalMemoryFeature> {
 public:
  static constexpr int kEdit = 7091;
  static constexpr int kSpin = 7092;

  explicit GTotalMemoryWrapper(std::unique_ptr<GTotalMemoryFeature> feature);
};
