#pragma once

#include <cstdint>

#include "writers/raster/GRasterStage.h"

class GClip;

// Cuts the source's image to the bounds of an inside clip: drops the lines above and
// below and the pixels left and right of it, shifting bits where the left edge falls
// inside a byte.
class GClipStage final : public GRasterStage {
 public:
  // The clip is borrowed.
  explicit GClipStage(const GClip* clip) : clip_(clip) {}

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  // Refuses without a source or clip, for a clip that is not an inside clip or has no
  // bounds, when nothing of the image lies inside, and when nothing would be cut.
  int32_t Prepare() override;
  uint32_t LineBytes() const override { return lineBytes_; }
  GRect GetRect() const override { return clipped_; }

 private:
  void MoveLeftEdge(std::span<uint8_t> line) const;

  const GClip* clip_;
  GRect clipped_;
  bool topSkipped_ = false;
  int32_t topOffset_ = 0;
  int32_t leftOffset_ = 0;
  uint32_t outputBytes_ = 0;
  uint32_t sourceLineBytes_ = 0;
  uint32_t lineBytes_ = 0;
  uint8_t bitsPerPixel_ = 0;
  uint8_t bitShift_ = 0;
  uint8_t lastByteMask_ = 0;
};
