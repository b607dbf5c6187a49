/*
 * Puts a zero padder before a PackBits encoder and answers the larger of two size bounds; unpadded
 * 254-byte rows give at least 256.
 */
#include "writers/raster/GPackBitsCompressor.h"

#include <algorithm>

uint64_t GPackBitsCompressor::PrepareEncoder(plat::ByteStage* sink) {
  encoder_ = std::make_unique<raster::PackBitsEncoder>(sink);
  padder_ = std::make_unique<raster::ZeroPadder>(PadMultiple(), encoder_.get());
  const uint64_t row = RowBytes();
  const uint64_t listed = row + (row + 126) / 127 + (PadBytes() != 0 ? 2 : 0);
  return std::max(listed, raster::PackBitsEncoder::WorstCase(row + PadBytes()));
}
