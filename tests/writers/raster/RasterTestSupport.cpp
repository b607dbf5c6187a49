/*
 * Supplies raster stages with known input and gathers what they yield: small bitmaps and palettes
 * are built from given bytes, a scripted stage hands out prepared lines, and a puller collects a
 * stage's output, which can then be expanded to destination rows for comparison. Pulling and
 * expanding both measure a line as its repeat count times its lines per emission.
 */
#include "RasterTestSupport.h"

#include <algorithm>

#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"

namespace raster::test {

GBitmap MakeBitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& rows, GPaletteTable* palette) {
  GBitmapDescription description;
  description.ownsData = 1;
  // At least one byte is allocated, so empty rows still give the bitmap a buffer of its own to
  // hold.
  description.data = new uint8_t[std::max<size_t>(rows.size(), 1)];
  std::copy(rows.begin(), rows.end(), description.data);
  description.dataSize = static_cast<uint32_t>(rows.size());
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.palette = palette;
  return GBitmap(description);
}

GPaletteTable* GrayPalette(const std::vector<uint8_t>& levels) {
  std::vector<GRGBColor> colors;
  for (uint8_t level : levels) colors.emplace_back(level, level, level, 255);
  // Pointers are taken only once colors is complete, since emplace_back may move the elements
  // already there.
  std::vector<const GRGBColor*> entries;
  for (const GRGBColor& color : colors) entries.push_back(&color);
  return new GPaletteTable(entries);
}

ScriptedSource::ScriptedSource(GRect rect, uint8_t bitsPerPixel, std::vector<Line> lines)
    : rect_(rect), bitsPerPixel_(bitsPerPixel), lines_(std::move(lines)) {
  for (const Line& line : lines_) lineBytes_ = std::max(lineBytes_, static_cast<uint32_t>(line.bytes.size()));
}

int32_t ScriptedSource::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  // The refusal comes before next_ moves, so the same line is still due when the caller returns
  // with a larger buffer.
  if (buffer.size() < lineBytes_) return kNeedLargerBuffer;
  line = GRasterLine{lineNumber_, 0, 1, 1};
  if (next_ == lines_.size()) return kOk;
  const Line& next = lines_[next_++];
  std::copy(next.bytes.begin(), next.bytes.end(), buffer.begin());
  line.byteCount = static_cast<uint32_t>(next.bytes.size());
  line.repeatCount = next.repeat;
  lineNumber_ += next.repeat;
  return kOk;
}

std::vector<PulledLine> PullLines(GRasterStage& stage, int64_t lines, int32_t* status) {
  std::vector<PulledLine> pulled;
  Bytes buffer(stage.LineBytes() + 16, 0xCD);
  int64_t counted = 0;
  while (counted < lines) {
    GRasterLine info;
    const int32_t result = stage.GetLine(std::span<uint8_t>(buffer).first(stage.LineBytes()), info);
    if (status != nullptr) *status = result;
    if (result != GRasterStage::kOk) break;
    pulled.push_back({info, Bytes(buffer.begin(), buffer.begin() + info.byteCount)});
    // Repeat 3 with 2 lines per emission counts as 6. The floor of 1 ends the loop even when a
    // stage reports a zero repeat.
    counted += std::max<int64_t>(int64_t{info.repeatCount} * info.linesPerEmission, 1);
  }
  return pulled;
}

std::vector<Bytes> ExpandRows(const std::vector<PulledLine>& lines) {
  std::vector<Bytes> rows;
  for (const PulledLine& line : lines) {
    for (int i = 0; i < line.info.repeatCount * line.info.linesPerEmission; ++i) rows.push_back(line.bytes);
  }
  return rows;
}

}  // namespace raster::test
