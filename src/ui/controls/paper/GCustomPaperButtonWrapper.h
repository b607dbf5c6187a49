#pragma once

#include <memory>

#include "ui/controls/custompaper/GCustomPaperFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "ui/wrappers/GControlWrapper.h"

// The "Custom..." button 2016: opens the Custom Paper Size dialog on the current paper
// size, without undo, so sizes defined or deleted there stay. Disabled without the
// permission to save system settings.
class GCustomPaperButtonWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 2016;

  GCustomPaperButtonWrapper(std::unique_ptr<GCustomPaperFeature> feature, std::unique_ptr<GModalDialog> dialog,
                            const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap), dialog_(std::move(dialog)) {}

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;

  GModalDialog& Dialog() const { return *dialog_; }

 private:
  GCustomPaperFeature& Custom() const { return static_cast<GCustomPaperFeature&>(*Feature()); }

  std::unique_ptr<GModalDialog> dialog_;
};
