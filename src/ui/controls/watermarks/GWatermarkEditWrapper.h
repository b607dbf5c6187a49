#pragma once

#include <memory>

#include "ui/controls/rules/RuleReasons.h"
#include "ui/controls/watermarks/GWatermarkFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// "Edit..." of the Effects page: runs Watermark Details on the chosen watermark. OK
// keeps what was made; Cancel chooses again what was chosen before (records created or
// deleted in the dialog stay as they are).
class GWatermarkEditWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 6013;
  static constexpr int32_t kNoSystemPermission = rules::kSystemSettingsPair.state;

  GWatermarkEditWrapper(std::unique_ptr<GWatermarkFeature> feature, std::unique_ptr<GModalDialog> dialog);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;

 private:
  GWatermarkFeature& Editor() const { return static_cast<GWatermarkFeature&>(*Feature()); }

  std::unique_ptr<GModalDialog> dialog_;
};
