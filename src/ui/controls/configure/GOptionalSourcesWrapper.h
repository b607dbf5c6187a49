/*
 * Declares a control wrapper that keeps its own copy of the offered accessories, so that a
 * selected item can be traced back to an accessory name.
 */
#pragma once

#include <memory>
#include <vector>

#include "ui/controls/configure/GOptionalSourcesFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Optional Paper Sources" drop-down of the Configure tab, with its label.
class GOptionalSourcesWrapper : public GControlWrapper {
 public:
  static constexpr int kCombo = 7037;
  static constexpr int kLabel = 7038;

  explicit GOptionalSourcesWrapper(std::unique_ptr<GOptionalSourcesFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(Sources().GetState()); }

 private:
  // The cast holds because the constructor accepts no other feature type.
  GOptionalSourcesFeature& Sources() const { return static_cast<GOptionalSourcesFeature&>(*Feature()); }

  GComboBox combo_;
  // Filled in OnAttach; the combo's item data are positions in this list, so both must be refilled
  // together.
  std::vector<GOptionalSourcesFeature::Accessory> offered_;
};
