#pragma once

#include <memory>

#include "ui/controls/custompaper/GCustomPaperFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The button 2052 that switches the dialog between inches and millimetres; its caption
// names the other unit.
class GUseMillimetersWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 2052;

  GUseMillimetersWrapper(std::unique_ptr<GCustomPaperFeature> feature, const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap) {}

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override;

 private:
  GCustomPaperFeature& Custom() const { return static_cast<GCustomPaperFeature&>(*Feature()); }
};
