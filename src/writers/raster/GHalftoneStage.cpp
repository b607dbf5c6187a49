/*
 * Dithers lines of 1, 4 or 8 bits per pixel into packed 1-bit lines. Prepare works out what stays
 * fixed for the image (grey table, line sizes, matrix phases) and must succeed before GetLine is
 * used. GetLine reads a source line, or takes up the last one again for a repeat; Halftone then
 * fetches the matrix row for the line number and HalftoneDepth compares pixel by pixel. The input
 * line has to survive between calls, because repeats are dithered from it anew.
 */
#include "writers/raster/GHalftoneStage.h"

#include <algorithm>

#include "model/colour/GRGBColor.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

GPaletteTable BlackAndWhite() {
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor white(255, 255, 255, 255);
  return GPaletteTable(std::vector<const GRGBColor*>{&black, &white});
}

// The weights add up to 100, so white stays 255. Fractions are cut off: pure red gives 30 * 255 /
// 100 = 76.
uint8_t WeightedGray(const GRGBColor& color) {
  return static_cast<uint8_t>((30 * color.Red() + 59 * color.Green() + 11 * color.Blue()) / 100);
}

}  // namespace

GHalftoneStage::GHalftoneStage(const GRect& destination, GDitherMatrix* matrix, GrayConversion grayRoutine)
    : GOriginStage(destination.left, destination.top),
      outputPalette_(BlackAndWhite()),
      matrix_(matrix),
      grayRoutine_(grayRoutine) {}

// The table is indexed by a source byte masked to one pixel, at the pixel's own bit
// position: for 1 bit table[0] is entry 0 and table[1], table[2] ... table[128] entry 1;
// for 4 bits table[i] and table[i << 4] are entry i; for 8 bits table[i] is entry i.
void GHalftoneStage::BuildGrayTable(const GPaletteTable* palette) {
  if (palette == nullptr) {
    for (size_t i = 0; i < grayTable_.size(); ++i) grayTable_[i] = static_cast<uint8_t>(i);
    return;
  }
  // Pixel values beyond the palette's last entry keep grey 0.
  grayTable_.fill(0);
  const uint32_t bits = static_cast<uint32_t>(inputBitsPerPixel_);
  // Entries the depth cannot address are left out: at 4 bits at most 16 are read.
  const uint32_t entries = std::min(palette->EntryCount(), 1u << bits);
  for (uint32_t i = 0; i < entries; ++i) {
    GRGBColor color;
    palette->ColorAt(i)->ToRGB(color);
    const uint8_t gray = grayRoutine_ == nullptr || grayRoutine_ == &GrayFromRGBFixed
                             ? WeightedGray(color)
                             : grayRoutine_(color.Red(), color.Green(), color.Blue());
    for (uint32_t k = 0; k < 8 / bits; ++k) grayTable_[(i << (bits * k)) & 0xFF] = gray;
  }
}

int32_t GHalftoneStage::Prepare() {
  SetPrepared(1);
  inputBitsPerPixel_ = Source() != nullptr ? Source()->BitsPerPixel() : 0;
  const bool depthFits = inputBitsPerPixel_ == 1 || inputBitsPerPixel_ == 4 || inputBitsPerPixel_ == 8;
  if (!depthFits || matrix_ == nullptr || matrix_->Width() == 0 || matrix_->Height() == 0) {
    SetPrepared(0);
    return 0;
  }
  const GRect rect = Source()->GetRect();
  sourceLeft_ = rect.left;
  sourceTop_ = rect.top;
  sourceRight_ = rect.right;
  // Rounded up to whole bytes: 10 pixels of 4 bits need (40 + 7) / 8 = 5. The test below keeps
  // HalftoneDepth from reading past the end of inputLine_, which is sized by the source's
  // LineBytes.
  const uint64_t inputBytes = (uint64_t{static_cast<uint32_t>(std::max(rect.Width(), 0))} * inputBitsPerPixel_ + 7) / 8;
  if (Source()->LineBytes() < inputBytes) {
    SetPrepared(0);
    return 0;
  }
  inputLine_.assign(Source()->LineBytes(), 0);
  BuildGrayTable(Source()->Palette());
  outputLineBytes_ = static_cast<uint32_t>((std::max(sourceRight_ - sourceLeft_, 0) + 7) / 8);
  matrixWidth_ = matrix_->Width();
  matrixHeight_ = matrix_->Height();
  xPhase_ = static_cast<uint32_t>(sourceLeft_) % matrixWidth_;
  yPhase_ = sourceTop_;
  // In C++ the remainder of a negative number is not positive, so the phase is raised by whole
  // matrix heights first. A top of -5 with height 4 gains 8 and becomes 3.
  if (yPhase_ < 0) yPhase_ += (-yPhase_ + matrixHeight_ - 1) / matrixHeight_ * matrixHeight_;
  thresholdRow_.assign(matrixWidth_, 0);
  return 1;
}

// Walks the pixels of the input line, kBits each, comparing each pixel's grey with the
// threshold at its column; output bits go most significant first, 8 pixels a byte.
template <int kBits>
void GHalftoneStage::HalftoneDepth(std::span<uint8_t> out) const {
  constexpr int kPixelsPerByte = 8 / kBits;
  // The mask of a byte's leftmost pixel: 0x80, 0xF0 or 0xFF for 1, 4 or 8 bits. At 4 bits, pixel 3
  // lies in byte 1 under 0xF0 >> 4 = 0x0F.
  constexpr unsigned kFirstMask = (0xFFu << (8 - kBits)) & 0xFF;
  const uint32_t width = static_cast<uint32_t>(std::max(sourceRight_ - sourceLeft_, 0));
  const uint8_t* thresholds = thresholdRow_.data();
  uint32_t p = 0;
  uint8_t outByte = 0;
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t in = inputLine_[x / kPixelsPerByte];
    const unsigned mask = kFirstMask >> (kBits * (x % kPixelsPerByte));
    const uint8_t gray = grayTable_[in & mask];
    outByte = static_cast<uint8_t>((outByte << 1) | (gray >= thresholds[p] ? 1 : 0));
    // The threshold row is already rotated by the x phase, so p starts at 0 and just wraps at the
    // matrix width.
    if (++p == matrixWidth_) p = 0;
    if (x % 8 == 7) {
      out[x / 8] = outByte;
      outByte = 0;
    }
  }
  // Moves the bits of an unfinished last byte to its top: a width of 10 leaves two bits, shifted
  // by 6. The unused low bits are 0.
  if (width % 8 != 0) out[width / 8] = static_cast<uint8_t>(outByte << (8 - width % 8));
}

void GHalftoneStage::Halftone(int32_t lineNumber, std::span<uint8_t> out) {
  const uint32_t row = static_cast<uint32_t>((yPhase_ + lineNumber) % matrixHeight_);
  // Cannot fail: the row is below the height and the row buffer is as wide as the matrix.
  static_cast<void>(matrix_->GetRow(thresholdRow_, xPhase_, row));
  switch (inputBitsPerPixel_) {
    case 1:
      HalftoneDepth<1>(out);
      break;
    case 4:
      HalftoneDepth<4>(out);
      break;
    default:
      HalftoneDepth<8>(out);
      break;
  }
}

int32_t GHalftoneStage::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  // Comes before any line is taken, so the caller can repeat the call with a larger buffer and
  // lose nothing.
  if (buffer.size() < outputLineBytes_) return kNeedLargerBuffer;
  if (pendingRepeats_ > 0) {
    --pendingRepeats_;
    line = GRasterLine{currentRepeatedLine_++, 0, 1, 1};
  } else {
    const int32_t status = GetSourceLine(inputLine_, line);
    if (status != kOk || line.byteCount == 0) return status;
    if (line.repeatCount > 1) {
      pendingRepeats_ = line.repeatCount - 1;
      currentRepeatedLine_ = line.lineNumber + 1;
      line.repeatCount = 1;
    }
  }
  Halftone(line.lineNumber, buffer);
  line.byteCount = outputLineBytes_;
  return kOk;
}
