/*
 * Delivers the rows of a bitmap rectangle from top to bottom, one for each GetLine call. The
 * constructor settles the depth delivered, the line sizes and, for an inverted read of a bitmap
 * with a palette, the inverted copy. GetLine and SkipLines then advance the row and the line
 * number, while Palette answers to match the pixels sent.
 */
#include "writers/raster/GBitmapSource.h"

#include <algorithm>
#include <vector>

#include "model/colour/GRGBColor.h"

namespace {

// The palette with every colour turned into its opposite, opaque.
std::unique_ptr<GPaletteTable> InvertedCopy(const GPaletteTable& palette) {
  // colors owns what entries points to, so it must live until the table has been built.
  std::vector<std::unique_ptr<GRGBColor>> colors;
  std::vector<const GRGBColor*> entries;
  for (uint32_t i = 0; i < palette.EntryCount(); ++i) {
    const GRGBColor* color = palette.ColorAt(i);
    colors.push_back(std::make_unique<GRGBColor>(255 - color->Red(), 255 - color->Green(), 255 - color->Blue(), 255));
    entries.push_back(colors.back().get());
  }
  return std::make_unique<GPaletteTable>(entries);
}

bool ReadsGray(int32_t mode) { return mode == kPlainSource || mode == kInvertedSource || mode == kInvertedDataSource; }

}  // namespace

GBitmapSource::GBitmapSource(int32_t mode, const GRect& rect, const GBitmap& bitmap)
    : bitmap_(bitmap),
      rect_(rect),
      currentRow_(rect.top),
      bitsPerPixel_(static_cast<uint8_t>(bitmap.BitsPerPixel())),
      mode_(mode) {
  if (ReadsGray(mode) && bitsPerPixel_ == 24) {
    grayConversion_ = 1;
    bitsPerPixel_ = 8;
  }
  // Sized by the depth delivered: a grey read of colour data gives one byte a pixel.
  lineBytes_ = rect.IsEmpty() ? 0 : static_cast<uint32_t>((uint64_t{bitsPerPixel_} * rect.Width() + 7) / 8);
  // The bitmap fills a buffer of its own span size, which is larger for a grey read.
  scanlineBytes_ = rect.IsEmpty() ? 0 : std::max(lineBytes_, bitmap.SpanBytes(rect.left, rect.right));
  if (mode == kInvertedSource && bitmap.Palette() != nullptr) invertedPalette_ = InvertedCopy(*bitmap.Palette());
}

bool GBitmapSource::InvertsLines() const {
  // An indexed bitmap read with kInvertedSource keeps its bytes, because its palette is inverted
  // instead; complemented indexes would pick other entries.
  return mode_ == kInvertedDataSource || (mode_ == kInvertedSource && grayConversion_ == 1);
}

int32_t GBitmapSource::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  if (buffer.size() < scanlineBytes_) return kNeedLargerBuffer;
  line = GRasterLine{outputLine_++, 0, 1, 1};
  if (currentRow_ >= rect_.bottom) return kOk;
  const uint32_t read = bitmap_.GetScanline(buffer.data(), rect_.left, rect_.right, currentRow_, mode_);
  const std::span<uint8_t> bytes = buffer.first(lineBytes_);
  // The fill comes before the inversion, so in an inverted read the missing bytes come out as 255.
  std::fill(bytes.begin() + std::min(read, lineBytes_), bytes.end(), uint8_t{0});
  ++currentRow_;
  if (InvertsLines()) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
  }
  line.byteCount = lineBytes_;
  return kOk;
}

void GBitmapSource::SkipLines(int32_t count) {
  if (count == 0) return;
  // The row stops at the bottom edge, but the line number takes the full count, which GClipStage
  // subtracts again.
  currentRow_ = std::min<int32_t>(currentRow_ + count, rect_.bottom);
  outputLine_ += count;
}

const GPaletteTable* GBitmapSource::Palette() const {
  // A grey line holds grey values rather than indexes, so no palette applies.
  if (grayConversion_ == 1) return nullptr;
  if (invertedPalette_ != nullptr) return invertedPalette_.get();
  return bitmap_.Palette();
}
