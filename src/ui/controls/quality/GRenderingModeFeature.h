#pragma once

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

// The PCL 5 rendering mode (RasterizationChoice): 0 automatic, 1 graphics as vectors, 2
// graphics as raster, 3 the page as raster.
class GRenderingModeFeature : public GValueFeature {
 public:
  static constexpr int32_t kPageRasterStateId = rules::kTextAsBlackPair.state;
  static constexpr int32_t kGraphicsRasterStateId = rules::kGraphicsRasterPair.state;

  explicit GRenderingModeFeature(GUIContext* context);

  // The state of "Send Page as Raster".
  int16_t GetState() override;
  // The state of "Send Graphics as Raster".
  int16_t GraphicsRasterState() const;
  // 1 when the device offers a choice of rendering (RenderingItem566 not 0); 0 too when
  // the device does not say.
  int16_t DeviceOffersModes() const;
};
