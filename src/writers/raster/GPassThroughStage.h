#pragma once

#include "writers/raster/GTargetRectStage.h"

// Moves an image to its destination without changing a pixel: lines pass unchanged, the
// rectangle is the target's.
class GPassThroughStage final : public GTargetRectStage {
 public:
  using GTargetRectStage::GTargetRectStage;

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override { return GetSourceLine(buffer, line); }
  void SkipLines(int32_t count) override {
    if (Source() != nullptr) Source()->SkipLines(count);
  }
};
