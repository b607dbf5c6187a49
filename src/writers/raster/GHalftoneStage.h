#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/colour/GPaletteTable.h"
#include "model/colour/GrayConversion.h"
#include "writers/raster/GOriginStage.h"

class GDitherMatrix;

// Turns 1-, 4- or 8-bit lines into 1-bit lines by ordered dithering: a pixel's grey level
// (through the palette, when there is one) is compared with the matrix threshold at its
// place on the page, and the pixel's bit is set (white) when the grey is at least the
// threshold. The matrix is anchored to the page: the image's left and top edges give the
// phases. A line the source repeats comes out as separate lines, each on its own matrix row.
class GHalftoneStage final : public GOriginStage {
 public:
  // The matrix is borrowed. The grey routine turns palette colours into grey; the
  // model's default routine is replaced by a 30/59/11 weighting.
  GHalftoneStage(const GRect& destination, GDitherMatrix* matrix, GrayConversion grayRoutine);

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  // Refuses a source of a depth other than 1, 4 or 8 bits, a source whose lines are
  // shorter than its rectangle, and a missing or empty matrix.
  int32_t Prepare() override;
  uint32_t LineBytes() const override { return outputLineBytes_; }
  uint8_t BitsPerPixel() const override { return 1; }
  // Black (entry 0) and white (entry 1).
  const GPaletteTable* Palette() const override { return &outputPalette_; }

 private:
  void BuildGrayTable(const GPaletteTable* palette);
  void Halftone(int32_t lineNumber, std::span<uint8_t> out);
  template <int kBits>
  void HalftoneDepth(std::span<uint8_t> out) const;

  GPaletteTable outputPalette_;
  std::array<uint8_t, 256> grayTable_{};
  std::vector<uint8_t> inputLine_;
  int32_t inputBitsPerPixel_ = 0;
  int32_t sourceLeft_ = 0;
  int32_t sourceTop_ = 0;
  int32_t sourceRight_ = 0;
  int32_t currentRepeatedLine_ = 0;
  int32_t pendingRepeats_ = 0;
  GDitherMatrix* matrix_;
  uint32_t matrixWidth_ = 0;
  uint32_t matrixHeight_ = 0;
  uint32_t xPhase_ = 0;
  int64_t yPhase_ = 0;
  GrayConversion grayRoutine_;
  uint32_t outputLineBytes_ = 0;
  // The matrix row of the current line, as wide as the matrix.
  std::vector<uint8_t> thresholdRow_;
};
