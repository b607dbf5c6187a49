#pragma once

#include <memory>

#include "ui/controls/quality/GResolutionFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Resolution" list: the device's resolutions whose names the resource module has.
class GResolutionWrapper : public GControlWrapper {
 public:
  static constexpr int kLabel = 9008;
  static constexpr int kList = 9009;

  explicit GResolutionWrapper(std::unique_ptr<GResolutionFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  // Always fills and selects again: a preset may change the resolution without a change
  // the feature can see.
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GResolutionFeature& Resolution() const { return static_cast<GResolutionFeature&>(*Feature()); }
  void Fill();

  GComboBox list_;
};
