#pragma once

#include <memory>

#include "ui/controls/color/GColorModeFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The line at the top of Manual Color Options that tells whether the colour settings
// are the automatic ones or the user's own.
class GTintoraStatusWrapper : public GControlWrapper {
 public:
  static constexpr int kStatus = 13523;
  static constexpr UINT kAutomaticText = 11360;
  static constexpr UINT kCustomText = 11361;

  explicit GTintoraStatusWrapper(std::unique_ptr<GColorModeFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override {}
};
