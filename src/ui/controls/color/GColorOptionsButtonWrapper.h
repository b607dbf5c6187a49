#pragma once

#include <memory>

#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// The Options... button of the Color page: runs the Manual Color Options dialog it owns,
// with undo, so Cancel takes back every choice made in it.
class GColorOptionsButtonWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 14004;

  GColorOptionsButtonWrapper(std::unique_ptr<GFeature> feature, std::unique_ptr<GModalDialog> dialog);

  // A click runs the dialog; 1 when it ended with OK.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(GFeature::kAvailable); }

 private:
  std::unique_ptr<GModalDialog> dialog_;
};
