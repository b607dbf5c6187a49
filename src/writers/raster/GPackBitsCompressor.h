/*
 * Compresses rows by sending them through a padder into a PackBits encoder.
 */
#pragma once

#include <memory>

#include "writers/raster/GCompressorStage.h"
#include "writers/raster/PackBitsEncoder.h"
#include "writers/raster/ZeroPadder.h"

// Rows, padded, in run-length packets (PackBits).
class GPackBitsCompressor final : public GCompressorStage {
 public:
  using GCompressorStage::GCompressorStage;

 protected:
  uint64_t PrepareEncoder(plat::ByteStage* sink) override;
  plat::ByteStage& Encoder() override { return *padder_; }

 private:
  std::unique_ptr<raster::PackBitsEncoder> encoder_;
  // Declared after encoder_ so that it is destroyed first, since it was given a pointer to it.
  std::unique_ptr<raster::ZeroPadder> padder_;
};
