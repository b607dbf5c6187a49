#pragma once

#include <memory>

#include "ui/controls/finishing/GPrintQualityModeFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Current Setting" line of Print Quality Details: whether the settings are the
// device's default preset or a custom setting.
class GPrintQualityStatusWrapper : public GControlWrapper {
 public:
  static constexpr int kStatus = 9002;

  explicit GPrintQualityStatusWrapper(std::unique_ptr<GPrintQualityModeFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override {}

 private:
  GPrintQualityModeFeature& Mode() const { return static_cast<GPrintQualityModeFeature&>(*Feature()); }
};
