#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/ByteSpanSink.h"
#include "writers/raster/ByteInverter.h"
#include "writers/raster/GRasterStage.h"

// The last stage of a pipeline: encodes each line of its source for the printer
// language. Encoded rows are padded with zeros to a multiple of the pad multiple (1: no
// padding); with the invert flag every data byte is complemented before it is encoded.
// A row is (source bits per pixel x source width + 7) / 8 bytes; a source line shorter
// than that is completed with zeros.
//
// The encoders are byte stages: each line runs through the chain [inverter ->] encoder
// -> a sink over the caller's buffer, which LineBytes makes large enough for the worst
// case. A line that cannot be encoded ends the image: status kFailed, byte count 0, and
// Error() says why.
class GCompressorStage : public GRasterStage {
 public:
  GCompressorStage(uint16_t padMultiple, int32_t invert);

  // Reads the next source line and encodes it into the buffer.
  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  // Refuses only without a source.
  int32_t Prepare() override;
  uint32_t LineBytes() const override { return lineBytes_; }

  uint16_t PadMultiple() const { return padMultiple_; }
  int32_t InvertFlag() const { return invert_; }
  const std::string& Error() const { return error_; }

 protected:
  // Builds the encoder writing to `sink` and answers the worst-case encoded line size.
  virtual uint64_t PrepareEncoder(plat::ByteStage* sink) = 0;
  // The encoder PrepareEncoder built.
  virtual plat::ByteStage& Encoder() = 0;

  uint32_t RowBytes() const { return rowBytes_; }
  uint32_t PadBytes() const { return padBytes_; }
  // Appends bytes after the encoded row; false when they do not fit.
  [[nodiscard]] bool Append(std::span<const uint8_t> bytes, GRasterLine& line);
  int32_t FailLine(GRasterLine& line, const std::string& why);
  std::span<const uint8_t> InputRow() const { return std::span<const uint8_t>(input_).first(rowBytes_); }
  // Reads the next source line into the input row; false with the status to return when
  // no line came.
  [[nodiscard]] bool ReadRow(GRasterLine& line, int32_t& status);
  // The chain's first stage: the inverter when there is one, else the encoder.
  plat::ByteStage& ChainHead();

 private:
  // Runs the input row through the chain into the buffer.
  int32_t EncodeRow(std::span<uint8_t> buffer, GRasterLine& line);

  uint16_t padMultiple_;
  int32_t invert_;
  uint32_t rowBytes_ = 0;
  uint32_t padBytes_ = 0;
  uint32_t lineBytes_ = 0;
  std::vector<uint8_t> input_;
  plat::ByteSpanSink sink_;
  std::unique_ptr<raster::ByteInverter> inverter_;
  std::string error_;
};
