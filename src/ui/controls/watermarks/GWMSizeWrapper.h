#pragma once

#include <memory>

#include "ui/controls/GSpinEditWrapper.h"
#include "ui/controls/watermarks/GWatermarkFeature.h"

// The font size of Watermark Details: an edit with a spin that steps the size by one,
// both held to the device's size range.
class GWMSizeWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kEdit = 5016;
  static constexpr int kSpin = 5017;

  explicit GWMSizeWrapper(std::unique_ptr<GWatermarkFeature> feature);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(Editor().DetailsState()); }

 protected:
  // A typed size from 1 to the maximum is stored (raised to the minimum); anything else
  // is left unstored.
  void TakeTyped() override;
  void Step(int delta) override;
  // Only an edit the user changed is read when it is left.
  int LeaveEdit() override;

 private:
  GWatermarkFeature& Editor() const { return static_cast<GWatermarkFeature&>(*Feature()); }
  void Show();
};
