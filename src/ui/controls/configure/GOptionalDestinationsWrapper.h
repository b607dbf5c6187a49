#pragma once

#include <memory>
#include <vector>

#include "ui/controls/configure/GOptionalDestinationsFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Optional Paper Destinations" drop-down of the Configure tab with the accessory's
// "Operation Mode" drop-down and its label. The mode can be chosen only for an accessory
// with configuration 2 while the configuration does not follow the printer.
class GOptionalDestinationsWrapper : public GControlWrapper {
 public:
  static constexpr int kAccessoryCombo = 7033;
  static constexpr int kModeLabel = 7036;
  static constexpr int kModeCombo = 7035;

  explicit GOptionalDestinationsWrapper(std::unique_ptr<GOptionalDestinationsFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GOptionalDestinationsFeature& Destinations() const {
    return static_cast<GOptionalDestinationsFeature&>(*Feature());
  }
  void FillModes();
  void OnModeChosen();

  GComboBox accessories_;
  GComboBox modes_;
  std::vector<GOptionalDestinationsFeature::Accessory> offered_;
};
