/*
 * Pulls lines from the source, picks the source line that each output line shows, and resamples
 * the columns when the width changes. Prepare must run first: it fixes both sizes and allocates
 * the buffers GetLine relies on. Two counters carry the state: outputLine_ advances by the repeat
 * counts handed out, and sourceLinesTaken_ records how far the source has been consumed. Comparing
 * them tells GetLine whether to repeat the saved line, read the next one or skip ahead.
 */
#include "writers/raster/GScaleStage.h"

#include <algorithm>

namespace {

// GRasterLine holds the repeat count in a uint8_t, so a larger value would wrap when stored.
constexpr int64_t kMaximumRepeat = 255;

bool CanResample(uint8_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

// Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
uint32_t BytesFor(uint8_t bitsPerPixel, int64_t pixels) {
  return static_cast<uint32_t>((bitsPerPixel * pixels + 7) / 8);
}

}  // namespace

int32_t GScaleStage::Prepare() {
  if (Source() == nullptr) return 0;
  const GRect source = Source()->GetRect();
  if (source.IsEmpty() || Target().IsEmpty()) return 0;
  sourceWidth_ = source.Width();
  destinationWidth_ = Target().Width();
  sourceHeight_ = source.Height();
  destinationHeight_ = Target().Height();
  bitsPerPixel_ = Source()->BitsPerPixel();
  widthChanged_ = sourceWidth_ != destinationWidth_;
  heightEnlarged_ = destinationHeight_ > sourceHeight_;
  if (widthChanged_ && !CanResample(bitsPerPixel_)) return 0;
  sourceLineBytes_ = Source()->LineBytes();
  lineBytes_ = widthChanged_ ? BytesFor(bitsPerPixel_, destinationWidth_) : sourceLineBytes_;
  if (widthChanged_) {
    sourceLine_.resize(sourceLineBytes_);
    BuildColumnMap();
  }
  // Without enlargement each output line shows a later source line than the one before, so nothing
  // needs keeping.
  if (heightEnlarged_) lastLine_.resize(lineBytes_);
  SetPrepared(1);
  return 1;
}

int64_t GScaleStage::SourceLineOf(int64_t outputLine) const {
  return outputLine * sourceHeight_ / destinationHeight_;
}

int64_t GScaleStage::EndOfSourceLine(int64_t sourceLine) const {
  return ((sourceLine + 1) * destinationHeight_ + sourceHeight_ - 1) / sourceHeight_;
}

// Enlarging shows source pixel floor(m x sw / dw) at output pixel m. Reducing keeps the
// first pixel and then steps by the ratio from pixel 1 on: packed depths take the first
// source pixel whose 16.16 position reaches m, 24-bit pixels 1 + floor((m - 1) x sw / dw).
void GScaleStage::BuildColumnMap() {
  const int64_t sw = sourceWidth_;
  const int64_t dw = destinationWidth_;
  columnMap_.assign(static_cast<size_t>(dw), 0);
  // The 16.16 advance per source pixel, rounded up. For packed depths going from 10 pixels to 4 it
  // is 26215, and the map becomes 0, 3, 5, 8.
  const int64_t step = (dw * 65536 + sw - 1) / sw;
  for (int64_t m = 0; m < dw; ++m) {
    int64_t k = 0;
    if (bitsPerPixel_ == 24) {
      k = (dw > sw || m == 0) ? m * sw / dw : 1 + (m - 1) * sw / dw;
    } else if (dw > sw) {
      // The last k whose position floor(k x step / 65536) is not past m.
      k = ((m + 1) * 65536 - 1) / step;
    } else {
      // The first k whose position reaches m.
      k = (m * 65536 + step - 1) / step;
    }
    columnMap_[static_cast<size_t>(m)] = static_cast<uint32_t>(std::min(k, sw - 1));
  }
}

void GScaleStage::Resample(std::span<const uint8_t> in, std::span<uint8_t> out) const {
  const size_t count = columnMap_.size();
  switch (bitsPerPixel_) {
    case 8:
      for (size_t m = 0; m < count; ++m) out[m] = in[columnMap_[m]];
      break;
    case 24:
      for (size_t m = 0; m < count; ++m) std::copy_n(&in[3 * size_t{columnMap_[m]}], 3, &out[3 * m]);
      break;
    case 4:
      // Pixels are ORed in below, so the buffer's old contents must be cleared first.
      std::fill(out.begin(), out.begin() + lineBytes_, uint8_t{0});
      for (size_t m = 0; m < count; ++m) {
        const uint32_t k = columnMap_[m];
        const uint8_t nibble = (k % 2 == 0) ? in[k / 2] >> 4 : in[k / 2] & 0x0F;
        out[m / 2] |= static_cast<uint8_t>(m % 2 == 0 ? nibble << 4 : nibble);
      }
      break;
    default:  // 1 bit, most significant first
      std::fill(out.begin(), out.begin() + lineBytes_, uint8_t{0});
      for (size_t m = 0; m < count; ++m) {
        const uint32_t k = columnMap_[m];
        if ((in[k / 8] & (0x80 >> (k % 8))) != 0) out[m / 8] |= static_cast<uint8_t>(0x80 >> (m % 8));
      }
      break;
  }
}

int32_t GScaleStage::ReadSourceLine(int64_t sourceLine, std::span<uint8_t> buffer, bool& produced) {
  produced = false;
  const int64_t skipped = sourceLine - sourceLinesTaken_;
  if (skipped > 0) Source()->SkipLines(static_cast<int32_t>(skipped));
  sourceLinesTaken_ = sourceLine + 1;
  GRasterLine sourceLineInfo;
  const std::span<uint8_t> target = widthChanged_ ? std::span<uint8_t>(sourceLine_) : buffer;
  const int32_t status = GetSourceLine(target, sourceLineInfo);
  if (status != kOk || sourceLineInfo.byteCount == 0) return status;
  if (widthChanged_) Resample(sourceLine_, buffer);
  produced = true;
  return kOk;
}

int32_t GScaleStage::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  if (buffer.size() < lineBytes_) return kNeedLargerBuffer;
  line = GRasterLine{static_cast<int32_t>(outputLine_), 0, 1, 1};
  if (outputLine_ >= destinationHeight_) return kOk;
  const int64_t sourceLine = SourceLineOf(outputLine_);
  if (sourceLine < sourceLinesTaken_) {
    // The rest of a run already read once.
    std::copy(lastLine_.begin(), lastLine_.end(), buffer.begin());
  } else {
    bool produced = false;
    const int32_t status = ReadSourceLine(sourceLine, buffer, produced);
    if (!produced) return status;
    if (heightEnlarged_) std::copy_n(buffer.begin(), lastLine_.size(), lastLine_.begin());
  }
  // A run of 600 comes out as 255, 255 and 90, the last two served from lastLine_.
  const int64_t repeat = std::min(EndOfSourceLine(sourceLine) - outputLine_, kMaximumRepeat);
  line.repeatCount = static_cast<uint8_t>(repeat);
  line.byteCount = lineBytes_;
  outputLine_ += repeat;
  return kOk;
}

void GScaleStage::SkipLines(int32_t count) {
  // The source is not touched here; ReadSourceLine catches up at the next read.
  if (count > 0) outputLine_ = std::min<int64_t>(outputLine_ + count, destinationHeight_);
}
