#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"

// Controls a printer does not offer: always hidden and disabled.
class GHiddenControlsWrapper : public GControlWrapper {
 public:
  GHiddenControlsWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap) {}

  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(GFeature::kHidden); }
};
