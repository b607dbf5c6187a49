#pragma once

#include <memory>

#include "ui/controls/finishing/GPrintQualityModeFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Default" and "Custom" print-quality radio buttons: Default applies the device's
// best preset, Custom the user's own.
class GPrintQualityModeWrapper : public GControlWrapper {
 public:
  static constexpr int kDefault = 3031;
  static constexpr int kCustom = 3033;

  explicit GPrintQualityModeWrapper(std::unique_ptr<GPrintQualityModeFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GPrintQualityModeFeature& Mode() const { return static_cast<GPrintQualityModeFeature&>(*Feature()); }
};
