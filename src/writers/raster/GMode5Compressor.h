#pragma once

#include <memory>

#include "writers/raster/AdaptiveRowEncoder.h"
#include "writers/raster/GCompressorStage.h"

// Rows in the adaptive encoding, each choosing unencoded, PackBits or delta row. A line
// the source repeats is followed by a duplicate-rows command, so that one emission
// covers all its lines.
class GMode5Compressor final : public GCompressorStage {
 public:
  using GCompressorStage::GCompressorStage;

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  // Clears the seed row and starts a new block; nothing before Prepare.
  void ResetSeedRow();

 protected:
  uint64_t PrepareEncoder(plat::ByteStage* sink) override;
  plat::ByteStage& Encoder() override { return *encoder_; }

 private:
  std::unique_ptr<raster::AdaptiveRowEncoder> encoder_;
};
