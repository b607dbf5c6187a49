#include "writers/raster/GClipStage.h"

#include <algorithm>

#include "model/graphics/GClip.h"

int32_t GClipStage::Prepare() {
  if (Source() == nullptr || clip_ == nullptr || clip_->Region() != kInterior) return 0;
  GRect bounds;
  if (clip_->Bounds(bounds) == 0) return 0;
  const GRect source = Source()->GetRect();
  const GRect clipped = source.Intersect(bounds);
  if (clipped.IsEmpty() || clipped == source) return 0;
  clipped_ = clipped;
  topOffset_ = clipped.top - source.top;
  leftOffset_ = clipped.left - source.left;
  bitsPerPixel_ = Source()->BitsPerPixel();
  const uint64_t leftBits = uint64_t{static_cast<uint32_t>(leftOffset_)} * bitsPerPixel_;
  const uint64_t widthBits = uint64_t{static_cast<uint32_t>(clipped.Width())} * bitsPerPixel_;
  bitShift_ = static_cast<uint8_t>(leftBits % 8);
  outputBytes_ = static_cast<uint32_t>((widthBits + 7) / 8);
  lastByteMask_ = widthBits % 8 == 0 ? 0 : static_cast<uint8_t>(0xFF << (8 - widthBits % 8));
  // One byte more than the source's line: a shifted move reads one byte past the line.
  sourceLineBytes_ = Source()->LineBytes();
  if (sourceLineBytes_ < (uint64_t{static_cast<uint32_t>(source.Width())} * bitsPerPixel_ + 7) / 8) return 0;
  lineBytes_ = sourceLineBytes_ + 1;
  SetPrepared(1);
  return 1;
}

// Moves the clipped pixels to the start of the line, taking each output byte across two
// input bytes when the left edge does not fall on a byte boundary.
void GClipStage::MoveLeftEdge(std::span<uint8_t> line) const {
  const size_t start = static_cast<size_t>(uint64_t{static_cast<uint32_t>(leftOffset_)} * bitsPerPixel_ / 8);
  if (bitShift_ == 0) {
    std::copy_n(line.begin() + static_cast<ptrdiff_t>(start), outputBytes_, line.begin());
    return;
  }
  for (size_t i = 0; i < outputBytes_; ++i) {
    const unsigned pair = (unsigned{line[start + i]} << 8) | line[start + i + 1];
    line[i] = static_cast<uint8_t>(pair >> (8 - bitShift_));
  }
}

int32_t GClipStage::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  if (buffer.size() < lineBytes_) return kNeedLargerBuffer;
  if (!topSkipped_) {
    topSkipped_ = true;
    Source()->SkipLines(topOffset_);
  }
  buffer[sourceLineBytes_] = 0;
  const int32_t status = GetSourceLine(buffer, line);
  line.lineNumber -= topOffset_;
  if (status != kOk || line.byteCount == 0) return status;
  const int32_t height = clipped_.Height();
  if (line.lineNumber < 0 || line.lineNumber >= height) {
    // Below the clip: nothing more to show.
    line.byteCount = 0;
    return kOk;
  }
  if (line.repeatCount + line.lineNumber > height) line.repeatCount = static_cast<uint8_t>(height - line.lineNumber);
  if (leftOffset_ != 0) MoveLeftEdge(buffer);
  if (lastByteMask_ != 0) buffer[outputBytes_ - 1] &= lastByteMask_;
  line.byteCount = outputBytes_;
  return kOk;
}
