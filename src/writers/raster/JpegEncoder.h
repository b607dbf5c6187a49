#pragma once

#include <cstdint>
#include <vector>

#include "platform/bytes/ByteStage.h"
#include "writers/raster/JpegSession.h"

namespace raster {

// Encodes one image of width x height pixels (3 samples a pixel for RGB, 1 for grey),
// written row after row, as a baseline JPEG stream at quality 95 and passes the stream
// on as the library produces it. Finish ends the image; a missing row, a row too many or
// an error of the library fails it, and the library's message is the stage's error.
class JpegEncoder final : public plat::ByteStage {
 public:
  static constexpr int kQuality = 95;

  JpegEncoder(uint32_t width, uint32_t height, int components, plat::ByteStage* next);
  ~JpegEncoder() override;

  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  [[nodiscard]] bool Finish() override;

  // The encoded bytes passed on so far.
  uint64_t BytesOut() const { return bytesOut_; }

 private:
  static int Forward(void* context, const uint8_t* bytes, size_t count);
  [[nodiscard]] bool Start();
  [[nodiscard]] bool FailWithLibrary();

  uint32_t width_;
  uint32_t height_;
  int components_;
  JpegSession* session_ = nullptr;
  bool started_ = false;
  std::vector<uint8_t> row_;
  size_t filled_ = 0;
  uint64_t bytesOut_ = 0;
};

}  // namespace raster
