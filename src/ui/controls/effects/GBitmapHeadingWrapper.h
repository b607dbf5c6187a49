#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"

// The picture heading the Effects page, drawn from the resource module's bitmap.
class GBitmapHeadingWrapper : public GControlWrapper {
 public:
  static constexpr int kHeading = 6019;
  static constexpr UINT kBitmap = 11253;
  static constexpr UINT kMask = 11254;

  explicit GBitmapHeadingWrapper(std::unique_ptr<GFeature> feature);

  // Draws on WM_DRAWITEM and reports the message as not handled.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}
};
