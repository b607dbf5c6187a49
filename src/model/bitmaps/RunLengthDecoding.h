#pragma once
// Expansion of run-length encoded device-independent bitmap rows (4 and 8 bits per
// pixel) into plain padded rows. The encoded data comes from outside: every read stays
// inside the input and every write inside the given rows, so damaged data stops the
// expansion early and never overruns.

#include <cstdint>
#include <span>

namespace model::rle {

struct RowLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t paddedRowBytes = 0;
};

// The output holds the expanded rows; it must be zeroed, since 4-bit pixels are OR-ed
// into it and skipped pixels stay 0. Rows beyond the layout's height or the output's end
// are never written.
void DecodeRunLength8(std::span<const uint8_t> input, std::span<uint8_t> output, const RowLayout& layout);
void DecodeRunLength4(std::span<const uint8_t> input, std::span<uint8_t> output, const RowLayout& layout);

}  // namespace model::rle
