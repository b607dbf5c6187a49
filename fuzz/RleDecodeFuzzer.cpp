// Feeds arbitrary run-length data to the 4- and 8-bit decoders, directly into rows of
// exactly the expanded size and through a bitmap store built from it, whose rows are
// then read back. The first four bytes choose the layout.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "model/bitmaps/GBitmapDescription.h"
#include "model/bitmaps/GBitmapImp.h"
#include "model/bitmaps/RunLengthDecoding.h"

namespace {

constexpr size_t kLayoutBytes = 4;

struct RleLayout {
  bool fourBits;
  int16_t width;
  int16_t height;
  uint8_t alignment;
  int32_t mirrored;
  int32_t bottomUp;
};

RleLayout LayoutOf(const uint8_t* data) {
  return {(data[0] & 1) != 0,
          static_cast<int16_t>(data[1] % 80),
          static_cast<int16_t>(data[2] % 80),
          static_cast<uint8_t>(data[3] % 9),
          (data[0] >> 1) & 1,
          (data[0] >> 2) & 1};
}

void DecodeDirectly(const RleLayout& layout, std::span<const uint8_t> input) {
  const uint32_t bits = layout.fourBits ? 4 : 8;
  const uint32_t rowBytes = (bits * static_cast<uint32_t>(layout.width) + 7) / 8;
  const uint32_t alignment = layout.alignment == 0 ? 1 : layout.alignment;
  const uint32_t padded = (rowBytes + alignment - 1) / alignment * alignment;
  std::vector<uint8_t> rows(size_t{padded} * static_cast<size_t>(layout.height + 1));
  const model::rle::RowLayout rowLayout{layout.width, layout.height, padded};
  if (layout.fourBits) {
    model::rle::DecodeRunLength4(input, rows, rowLayout);
  } else {
    model::rle::DecodeRunLength8(input, rows, rowLayout);
  }
}

void DecodeThroughStore(const RleLayout& layout, std::span<const uint8_t> input) {
  // The store borrows the data: a heap copy of exactly the input, so reads past it show.
  std::vector<uint8_t> encoded(input.begin(), input.end());
  GBitmapDescription description;
  description.data = encoded.empty() ? nullptr : encoded.data();
  description.dataSize = static_cast<uint32_t>(encoded.size());
  description.rowAlignment = layout.alignment;
  description.rectangle = {0, 0, layout.width, layout.height};
  description.bits = layout.fourBits ? 4 : 8;
  description.planes = 1;
  description.compressionKind = layout.fourBits ? 1 : 2;
  description.mirrored = layout.mirrored;
  description.bottomUp = layout.bottomUp;
  GBitmapImp store(description);
  for (int32_t row = -1; row <= layout.height; ++row) {
    for (int32_t x0 : {-3, 0, 1, 5}) {
      const int32_t x1 = layout.width + 2 - x0 % 3;
      std::vector<uint8_t> span(store.SpanBytes(x0, x1));
      store.GetScanline(span.data(), x0, x1, row, GBitmapImp::kColorMode);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kLayoutBytes) return 0;
  const RleLayout layout = LayoutOf(data);
  const std::span<const uint8_t> input(data + kLayoutBytes, size - kLayoutBytes);
  DecodeDirectly(layout, input);
  DecodeThroughStore(layout, input);
  return 0;
}
