/*
 * A compressor stage whose encoder does nothing but zero padding.
 */
#pragma once

#include <memory>

#include "writers/raster/GCompressorStage.h"
#include "writers/raster/ZeroPadder.h"

// Rows as they are, padded.
class GRawCompressor final : public GCompressorStage {
 public:
  using GCompressorStage::GCompressorStage;

 protected:
  uint64_t PrepareEncoder(plat::ByteStage* sink) override;
  // Needs PrepareEncoder to have run, since that creates the padder.
  plat::ByteStage& Encoder() override { return *padder_; }

 private:
  std::unique_ptr<raster::ZeroPadder> padder_;
};
