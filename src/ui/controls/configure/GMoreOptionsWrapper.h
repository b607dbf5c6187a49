#pragma once

#include <memory>

#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// The "More..." button of the Configure tab: runs the More Configuration Options dialog
// it owns, with undo, so Cancel takes back every change made in it.
class GMoreOptionsWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 7049;

  GMoreOptionsWrapper(std::unique_ptr<GFeature> feature, std::unique_ptr<GModalDialog> dialog);

  // A click runs the dialog; 1 when it ended with OK.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(GFeature::kAvailable); }

 private:
  std::unique_ptr<GModalDialog> dialog_;
};
