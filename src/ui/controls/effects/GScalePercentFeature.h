#pragma once

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GRangeFeature.h"

// "% of Normal Size" (ScaleChoice within the device's ScaleLimits). While the document is
// fitted to another paper size the percentage shown is the one fitting gives.
class GScalePercentFeature : public GRangeFeature {
 public:
  static constexpr int32_t kStateId = rules::kScalingPair.state;

  explicit GScalePercentFeature(GUIContext* context);

  int16_t GetState() override;
  int HasChanged() override;
  // True when the document is printed on another paper size.
  bool IsFitting() const;
  // The percentage that fits the document's paper onto the target paper (100 when not
  // scaled to fit, or when either paper is unknown).
  int16_t FitPercentage() const;
};
