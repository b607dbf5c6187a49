#pragma once

#include <memory>

#include "writers/raster/DeltaRowEncoder.h"
#include "writers/raster/GCompressorStage.h"

// Rows as differences from the row before (delta row), optionally each preceded by its
// length. Rows are not padded.
class GDeltaRowCompressor final : public GCompressorStage {
 public:
  GDeltaRowCompressor(uint16_t padMultiple, int32_t invert, int32_t lengthPrefix)
      : GCompressorStage(padMultiple, invert), lengthPrefix_(lengthPrefix) {}

  // Empty before Prepare.
  std::span<uint8_t> SeedRow();

 protected:
  uint64_t PrepareEncoder(plat::ByteStage* sink) override;
  plat::ByteStage& Encoder() override { return *encoder_; }

 private:
  int32_t lengthPrefix_;
  std::unique_ptr<raster::DeltaRowEncoder> encoder_;
};
