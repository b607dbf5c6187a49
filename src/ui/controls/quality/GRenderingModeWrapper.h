#pragma once

#include <memory>

#include "ui/controls/quality/GRenderingModeFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The four rendering-mode radio buttons of the PCL 5 details. A device that offers no
// choice shows its mode with every control disabled; the two raster modes follow the
// states the rules set.
class GRenderingModeWrapper : public GControlWrapper {
 public:
  static constexpr int kLabel = 9020;
  static constexpr int kAutomatic = 9021;
  static constexpr int kVector = 9022;
  static constexpr int kGraphicsRaster = 9023;
  static constexpr int kPageRaster = 9024;

  explicit GRenderingModeWrapper(std::unique_ptr<GRenderingModeFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GRenderingModeFeature& Mode() const { return static_cast<GRenderingModeFeature&>(*Feature()); }
};
