#pragma once

#include <memory>

#include "ui/about/GAboutFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The owner-drawn About banner at the foot of the pages: draws its bitmap and opens the
// About box when clicked. It is never disabled or hidden.
class GAboutWrapper : public GControlWrapper {
 public:
  static constexpr int kBanner = 11525;
  static constexpr UINT kBannerBitmap = 11251;
  static constexpr UINT kBannerMask = 11252;
  // The width of the focus rectangle drawn over the banner's left end.
  static constexpr int kFocusWidth = 40;

  explicit GAboutWrapper(std::unique_ptr<GAboutFeature> feature);

  // Only messages of the banner: drawing and the click. Nothing changes: 0.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}

 private:
  GAboutFeature& About() const { return static_cast<GAboutFeature&>(*Feature()); }
};
