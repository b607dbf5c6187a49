#pragma once

#include <memory>

#include "ui/controls/finishing/GPrintQualityModeFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Details..." button: runs Print Quality Details modally, undoing its changes on
// Cancel; settings left custom on OK become the custom preset. Without a dialog (a
// writer the module has none for) the button is disabled.
class GPrintQualityDetailsWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 3034;

  GPrintQualityDetailsWrapper(std::unique_ptr<GPrintQualityModeFeature> feature, std::unique_ptr<GModalDialog> dialog);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;

  GModalDialog* Dialog() const { return dialog_.get(); }

 private:
  GPrintQualityModeFeature& Mode() const { return static_cast<GPrintQualityModeFeature&>(*Feature()); }

  std::unique_ptr<GModalDialog> dialog_;
};
