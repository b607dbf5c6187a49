#pragma once

#include "ui/wrappers/GValueFeature.h"

// "Allow Scaling from Large Paper" (ScaleFromLargePaper). Turning it off while the paper
// size lies outside the custom size limits brings back the locale's paper, unscaled.
class GLargePaperScalingFeature : public GValueFeature {
 public:
  explicit GLargePaperScalingFeature(GUIContext* context);

  int SetValue(int16_t value) override;
};
