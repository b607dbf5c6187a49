#pragma once

#include <memory>

#include "ui/controls/color/GColorModeFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The Automatic and Manual radio buttons of the Color page and the colour banner above
// them, which it draws.
class GColorModeWrapper : public GControlWrapper {
 public:
  static constexpr int kBanner = 14001;
  static constexpr int kAutomatic = 14002;
  static constexpr int kManual = 14003;
  static constexpr UINT kBannerBitmap = 14113;
  static constexpr UINT kBannerMask = 14114;

  explicit GColorModeWrapper(std::unique_ptr<GColorModeFeature> feature);

  // The radio buttons' commands; the banner's drawing (answers 0); nothing else.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  // Automatic gives 7 (derived again from the paper types), Manual 6.
  void OnCommand() override;
  void UpdateState() override;

 private:
  GColorModeFeature& Mode() const { return static_cast<GColorModeFeature&>(*Feature()); }
};
