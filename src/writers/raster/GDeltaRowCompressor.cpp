/*
 * Creates the delta row encoder for the current row size and lends out its seed row, an empty span
 * until then.
 */
#include "writers/raster/GDeltaRowCompressor.h"

uint64_t GDeltaRowCompressor::PrepareEncoder(plat::ByteStage* sink) {
  encoder_ = std::make_unique<raster::DeltaRowEncoder>(RowBytes(), lengthPrefix_ != 0, sink);
  return raster::DeltaRowEncoder::WorstCase(RowBytes(), lengthPrefix_ != 0);
}

std::span<uint8_t> GDeltaRowCompressor::SeedRow() {
  return encoder_ != nullptr ? encoder_->SeedRow() : std::span<uint8_t>();
}
