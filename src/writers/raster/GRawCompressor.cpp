/*
 * Sets up zero padding in place of compression; the 64-bit sum cannot wrap.
 */
#include "writers/raster/GRawCompressor.h"

#include <algorithm>

uint64_t GRawCompressor::PrepareEncoder(plat::ByteStage* sink) {
  padder_ = std::make_unique<raster::ZeroPadder>(PadMultiple(), sink);
  return uint64_t{std::max(Source()->LineBytes(), RowBytes())} + PadMultiple();
}
