/*
 * Encodes rows adaptively and folds the repeats of a line into one short command behind its row.
 */
#include "writers/raster/GMode5Compressor.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t kDuplicateRows = 5;

}  // namespace

uint64_t GMode5Compressor::PrepareEncoder(plat::ByteStage* sink) {
  encoder_ = std::make_unique<raster::AdaptiveRowEncoder>(RowBytes(), PadMultiple(), sink);
  const uint64_t row = RowBytes();
  // For 100-byte rows the first bound is 100 + 6 + 13 = 119. The larger of the two bounds is
  // answered.
  const uint64_t listed = row + 6 + std::max((row + 7) / 8, (row + 126) / 127 + (PadBytes() != 0 ? 2 : 0));
  return std::max(listed, raster::AdaptiveRowEncoder::WorstCase(row, PadMultiple()));
}

void GMode5Compressor::ResetSeedRow() {
  if (encoder_ != nullptr) encoder_->ResetSeedRow();
}

int32_t GMode5Compressor::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  const int32_t status = GCompressorStage::GetLine(buffer, line);
  if (status != kOk || line.byteCount == 0 || line.repeatCount <= 1 || line.linesPerEmission != 1) return status;
  // A line that stands for 4 rows is followed by 5, 0, 3 and then reports 4 lines per emission
  // with a repeat count of 1. The count must be read before it is reset below.
  const std::array<uint8_t, 3> duplicate{kDuplicateRows, 0, static_cast<uint8_t>(line.repeatCount - 1)};
  if (!Append(duplicate, line)) return FailLine(line, "no room for the duplicate-rows command");
  line.linesPerEmission = line.repeatCount;
  line.repeatCount = 1;
  return kOk;
}
