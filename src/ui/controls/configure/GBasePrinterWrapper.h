#pragma once

#include <memory>

#include "ui/controls/configure/GBasePrinterFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The base printer drop-down of the Configure tab: the list is rebuilt whenever the value
// is shown, and a choice applies the base printer's preset.
class GBasePrinterWrapper : public GControlWrapper {
 public:
  static constexpr int kCombo = 7013;

  explicit GBasePrinterWrapper(std::unique_ptr<GBasePrinterFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(BasePrinter().GetState()); }

 private:
  GBasePrinterFeature& BasePrinter() const { return static_cast<GBasePrinterFeature&>(*Feature()); }
  void RebuildList();

  GComboBox combo_;
};
