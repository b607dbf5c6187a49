#pragma once
// Bitmaps, a scripted source stage and a line puller for the raster pipeline's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmaps/GBitmap.h"
#include "writers/raster/GRasterStage.h"

class GPaletteTable;

namespace raster::test {

using Bytes = std::vector<uint8_t>;

// A top-down bitmap of packed rows (rowBytes = (width x bits + 7) / 8 each, no padding)
// that owns a copy of the bytes; the palette (from new) goes to the bitmap.
GBitmap MakeBitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& rows, GPaletteTable* palette = nullptr);

// A palette of the given grey levels, from new.
GPaletteTable* GrayPalette(const std::vector<uint8_t>& levels);

// A source stage that hands out scripted lines with their repeat counts, then byte count 0.
class ScriptedSource final : public GRasterStage {
 public:
  struct Line {
    Bytes bytes;
    uint8_t repeat = 1;
  };
  ScriptedSource(GRect rect, uint8_t bitsPerPixel, std::vector<Line> lines);

  int32_t GetLine(std::span<uint8_t> buffer, GRasterLine& line) override;
  uint32_t LineBytes() const override { return lineBytes_; }
  GRect GetRect() const override { return rect_; }
  uint8_t BitsPerPixel() const override { return bitsPerPixel_; }

 private:
  GRect rect_;
  uint8_t bitsPerPixel_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  int32_t lineNumber_ = 0;
  uint32_t lineBytes_ = 0;
};

struct PulledLine {
  GRasterLine info;
  Bytes bytes;
};

// Pulls lines from the stage as a writer does: until the destination lines counted
// (repeat count x lines per emission) reach `lines`, or a status is not kOk (left in
// `status`). A line of byte count 0 counts too: an encoded row may be empty.
std::vector<PulledLine> PullLines(GRasterStage& stage, int64_t lines, int32_t* status = nullptr);

// The destination rows the pulled lines stand for, each repeated as counted.
std::vector<Bytes> ExpandRows(const std::vector<PulledLine>& lines);

}  // namespace raster::test
