/*
 * Pushes a whole image through one JPEG encoder within a single GetLine call. PrepareEncoder fixes
 * the height and the component count, and EncodeImage then reads row after row and writes each to
 * the head of the encoder chain. The flag is set before encoding starts, so a failed image is not
 * tried again.
 */
#include "writers/raster/GJpegCompressor.h"

#include <algorithm>

#include "model/colour/GPaletteTable.h"

namespace {

constexpr uint8_t kMostLinesPerEmission = 255;

}  // namespace

uint64_t GJpegCompressor::PrepareEncoder(plat::ByteStage*) {
  const GRect rect = Source()->GetRect();
  height_ = std::max(rect.Height(), 0);
  const uint8_t bitsPerPixel = Source()->BitsPerPixel();
  // 0 marks a depth that cannot be encoded. The encoder is still created, with one component, and
  // EncodeImage turns the image down before writing to it.
  components_ = bitsPerPixel == 24 ? 3 : (bitsPerPixel == 8 && Source()->Palette() == nullptr ? 1 : 0);
  const auto width = static_cast<uint32_t>(std::max(rect.Width(), 0));
  encoder_ = std::make_unique<raster::JpegEncoder>(width, static_cast<uint32_t>(height_), std::max(components_, 1),
                                                   &output_);
  return Source()->LineBytes();
}

int32_t GJpegCompressor::EncodeImage(GRasterLine& line) {
  if (components_ == 0) return FailLine(line, "JPEG: only 24-bit colour and 8-bit grey images can be encoded");
  plat::ByteStage& head = ChainHead();
  int64_t written = 0;
  while (written < height_) {
    GRasterLine read;
    int32_t status = kOk;
    if (!ReadRow(read, status)) {
      if (status != kOk) return FailLine(line, "JPEG: the source failed");
      break;
    }
    // Capped at the rows still due: a line standing for 3 rows with 2 left is written twice. A
    // linesPerEmission of 0 counts as 1.
    const int64_t times = std::min<int64_t>(int64_t{read.repeatCount} * std::max<uint8_t>(read.linesPerEmission, 1),
                                            height_ - written);
    for (int64_t i = 0; i < times; ++i) {
      if (!head.Write(InputRow())) return FailLine(line, head.Error());
    }
    written += times;
  }
  if (!head.Finish()) return FailLine(line, head.Error());
  // The line count is an 8-bit field, so taller images report 255.
  line = GRasterLine{0, static_cast<uint32_t>(encoder_->BytesOut()), 1,
                     static_cast<uint8_t>(std::min<int64_t>(written, kMostLinesPerEmission))};
  return kOk;
}

int32_t GJpegCompressor::GetLine(std::span<uint8_t>, GRasterLine& line) {
  line = GRasterLine{0, 0, 1, 0};
  if (done_) return kOk;
  done_ = true;
  return EncodeImage(line);
}
