/*
 * Ties one combo box to the select feature: the wrapper handles display and messages, while the
 * feature reads and writes the settings.
 */
#pragma once

#include <memory>

#include "ui/controls/watermarks/GWatermarkSelectFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The watermark choice of the Effects page: " (none)" and the pool's names.
class GWatermarkSelectWrapper : public GControlWrapper {
 public:
  static constexpr int kList = 6011;

  explicit GWatermarkSelectWrapper(std::unique_ptr<GWatermarkSelectFeature> feature);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(Select().GetState()); }

 private:
  // The unchecked cast holds because the constructor accepts only a GWatermarkSelectFeature.
  GWatermarkSelectFeature& Select() const { return static_cast<GWatermarkSelectFeature&>(*Feature()); }
  void Fill();

  GComboBox combo_;
};
