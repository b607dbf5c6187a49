#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GlyphRenderer.h"

// Builds the outline record of a glyph from its outline, in design units (little-endian):
// 2 bytes 0, x side bearing, advance width, 2 bytes 0 and y side bearing (signed 16-bit
// each); then each contour: its byte size with this header (unsigned 32-bit), 4 bytes 0, the
// start point's x and y (16.16 fixed point), and its curve records: type (16-bit: 1 straight
// lines, 0x80 cubic segments), point count (16-bit) and the points (x and y, 16.16). Lines
// in a row share a record, cubic segments too (3 points each); quadratic segments are
// raised to cubic ones, so every cubic record's point count is a multiple of 3.
class GlyphOutlineRecord : public plat::GlyphRenderer::OutlineSink {
 public:
  static constexpr uint32_t kHeaderBytes = 10;
  static constexpr uint32_t kContourHeaderBytes = 16;
  static constexpr uint16_t kLines = 1;
  static constexpr uint16_t kCubics = 0x80;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void ConicTo(int32_t cx, int32_t cy, int32_t x, int32_t y) override;
  void CubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y) override;

  // The finished record with the glyph's metrics in its header.
  [[nodiscard]] std::vector<uint8_t> Finish(const plat::GlyphRenderer::OutlineMetrics& metrics);

 private:
  struct Fixed {
    int64_t x;
    int64_t y;
  };
  static Fixed ToFixed(int32_t x, int32_t y);
  void Append(uint16_t type, const Fixed* points, uint16_t count);
  void CloseContour();
  void Put32(int64_t value);

  std::vector<uint8_t> contours_;
  size_t contourAt_ = 0;
  bool inContour_ = false;
  size_t recordAt_ = 0;
  uint16_t recordType_ = 0;
  uint16_t recordCount_ = 0;
  Fixed current_{0, 0};
};
