#pragma once

#include <memory>

#include "ui/about/GAboutFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The About button of the Basics page: opens the About box.
class GAboutButtonWrapper : public GControlWrapper {
 public:
  static constexpr int kButton = 1050;

  explicit GAboutButtonWrapper(std::unique_ptr<GAboutFeature> feature);

  void ShowValue(int) override {}
  // A click opens the box.
  void OnCommand() override;
  void UpdateState() override {}
};
