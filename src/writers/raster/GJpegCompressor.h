#pragma once

#include <memory>

#include "writers/raster/GCompressorStage.h"
#include "writers/raster/JpegEncoder.h"

// The whole image as one baseline JPEG stream (RGB for 24-bit sources, grey for 8-bit
// ones without a palette), written to an output stage of the consumer's. The first
// GetLine encodes every line of the image (a line the source repeats is written as often
// as it stands for) and reports the stream's length as its byte count; later calls report
// nothing more. Nothing goes into the caller's buffer. A failure of the library, an
// unsuitable depth or a source that ends early ends the image with status kFailed and
// byte count 0; the output may then hold a partial stream. The pad multiple is not used.
class GJpegCompressor final : public GCompressorStage {
 public:
  // The output is borrowed and must outlive the compressor.
  GJpegCompressor(uint16_t padMultiple, int32_t invert, plat::ByteStage& output)
      : GCompressorStage(padMultiple, invert), output_(output) {}

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;

 protected:
  uint64_t PrepareEncoder(plat::ByteStage* sink) override;
  plat::ByteStage& Encoder() override { return *encoder_; }

 private:
  int32_t EncodeImage(GRasterLine& line);

  plat::ByteStage& output_;
  std::unique_ptr<raster::JpegEncoder> encoder_;
  int64_t height_ = 0;
  int components_ = 0;
  bool done_ = false;
};
