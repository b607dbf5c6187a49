#pragma once

#include <memory>

#include "ui/controls/color/GNestedValueFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// A drop-down list over a nested value and its device choice list: item data are the
// choices' values.
class GColorComboWrapper : public GControlWrapper {
 public:
  GColorComboWrapper(std::unique_ptr<GNestedValueFeature> feature, const GControlHelpEntry* helpMap);

  void OnAttach() override;
  // A selection change of its list writes the value (1); its other notifications 0.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(Value().GetState()); }

 private:
  GNestedValueFeature& Value() const { return static_cast<GNestedValueFeature&>(*Feature()); }
  void Fill();

  GComboBox combo_;
};
