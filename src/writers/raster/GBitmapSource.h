#pragma once

#include <cstdint>
#include <memory>

#include "model/bitmaps/GBitmap.h"
#include "model/colour/GPaletteTable.h"
#include "writers/raster/GRasterStage.h"

// How a writer asks the bitmap source to read pixels.
enum GRasterSourceMode : int32_t {
  // A 24-bit bitmap is read as 8-bit grey.
  kPlainSource = 0,
  // As plain, and grey lines are inverted; an indexed bitmap gets an inverted palette.
  kInvertedSource = 1,
  // 24-bit data stays 24-bit.
  kColorSource = 3,
  // As plain, and every byte of every line is inverted whatever the depth.
  kInvertedDataSource = 4,
};

// The first stage of a pipeline: the rows of a part of a bitmap, one per line. Rows the
// bitmap cannot deliver (damaged or missing data) come out as zero bytes, so that every
// line has the stage's full size (its depth times its width); past the last row the byte count is 0.
class GBitmapSource final : public GRasterStage {
 public:
  GBitmapSource(int32_t mode, const GRect& rect, const GBitmap& bitmap);

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  void SkipLines(int32_t count) override;
  uint32_t LineBytes() const override { return scanlineBytes_; }
  GRect GetRect() const override { return rect_; }
  uint8_t BitsPerPixel() const override { return bitsPerPixel_; }
  const GPaletteTable* Palette() const override;

 private:
  bool InvertsLines() const;

  GBitmap bitmap_;
  GRect rect_;
  int32_t currentRow_;
  int32_t outputLine_ = 0;
  uint8_t bitsPerPixel_;
  int32_t grayConversion_ = 0;
  int32_t mode_;
  // The bytes of one line, and the room the bitmap needs to deliver it.
  uint32_t lineBytes_ = 0;
  uint32_t scanlineBytes_ = 0;
  std::unique_ptr<GPaletteTable> invertedPalette_;
};
