#include "model/bitmaps/RunLengthDecoding.h"

#include <algorithm>
#include <cstddef>

namespace {

// Escapes of a pair whose count is 0.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

class Decoder {
 public:
  Decoder(std::span<const uint8_t> input, std::span<uint8_t> output, const model::rle::RowLayout& layout,
          int32_t bitsPerPixel)
      : input_(input), output_(output), layout_(layout), bitsPerPixel_(bitsPerPixel) {}

  void Run() {
    if (layout_.width <= 0 || layout_.height <= 0) return;
    while (Remaining() >= 2 && y_ < layout_.height) {
      const uint8_t count = input_[position_];
      const uint8_t value = input_[position_ + 1];
      position_ += 2;
      if (count > 0) {
        EncodedRun(count, value);
      } else if (value == kEndOfLine) {
        if (x_ != 0) NextRow();
      } else if (value == kEndOfBitmap) {
        return;
      } else if (value == kDelta) {
        if (!Delta()) return;
      } else if (!AbsoluteRun(value)) {
        return;
      }
    }
  }

 private:
  size_t Remaining() const { return input_.size() - position_; }

  void NextRow() {
    x_ = 0;
    ++y_;
  }

  // Places one pixel; false once the rows are full.
  bool Put(uint8_t pixel) {
    if (y_ >= layout_.height) return false;
    const size_t row = static_cast<size_t>(y_) * layout_.paddedRowBytes;
    const size_t at = row + static_cast<size_t>(bitsPerPixel_ == 8 ? x_ : x_ / 2);
    if (at >= output_.size()) return false;
    if (bitsPerPixel_ == 8) {
      output_[at] = pixel;
    } else {
      output_[at] |= static_cast<uint8_t>(x_ % 2 == 0 ? (pixel & 0x0F) << 4 : (pixel & 0x0F));
    }
    if (++x_ == layout_.width) NextRow();
    return true;
  }

  // 8 bits: count bytes of the value; 4 bits: its high and low nibble in turn.
  void EncodedRun(uint8_t count, uint8_t value) {
    for (int i = 0; i < count; ++i) {
      const uint8_t pixel = bitsPerPixel_ == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
      if (!Put(pixel)) return;
    }
  }

  // dx, dy: down dy rows, then right dx pixels, wrapping into the following rows.
  bool Delta() {
    if (Remaining() < 2) return false;
    const int32_t dx = input_[position_];
    const int32_t dy = input_[position_ + 1];
    position_ += 2;
    y_ += dy;
    x_ += dx;
    y_ += x_ / layout_.width;
    x_ %= layout_.width;
    return true;
  }

  // The pixels follow in the input, padded to an even input position. False when the
  // input ended inside the run.
  bool AbsoluteRun(uint8_t count) {
    const size_t bytes = bitsPerPixel_ == 8 ? count : (static_cast<size_t>(count) + 1) / 2;
    const size_t available = std::min(bytes, Remaining());
    for (int i = 0; i < count; ++i) {
      const size_t byte = bitsPerPixel_ == 8 ? static_cast<size_t>(i) : static_cast<size_t>(i) / 2;
      if (byte >= available) break;
      const uint8_t packed = input_[position_ + byte];
      const uint8_t pixel = bitsPerPixel_ == 8 ? packed : (i % 2 == 0 ? packed >> 4 : packed & 0x0F);
      if (!Put(pixel)) break;
    }
    position_ += available;
    if (available < bytes) return false;
    if (position_ % 2 != 0 && Remaining() > 0) ++position_;
    return true;
  }

  std::span<const uint8_t> input_;
  std::span<uint8_t> output_;
  model::rle::RowLayout layout_;
  int32_t bitsPerPixel_;
  size_t position_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

}  // namespace

namespace model::rle {

void DecodeRunLength8(std::span<const uint8_t> input, std::span<uint8_t> output, const RowLayout& layout) {
  Decoder(input, output, layout, 8).Run();
}

void DecodeRunLength4(std::span<const uint8_t> input, std::span<uint8_t> output, const RowLayout& layout) {
  Decoder(input, output, layout, 4).Run();
}

}  // namespace model::rle
