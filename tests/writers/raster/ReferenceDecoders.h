#pragma once
// Decoders of the printer raster encodings, written from the formats' public definitions
// and sharing nothing with the encoders, so that a round trip through both shows the
// encoders right. Each answers false on input that breaks the format.

#include <cstdint>
#include <span>
#include <vector>

namespace raster::test {

// Run-length packets: a control byte n of 0 to 127 copies the next n + 1 bytes, one of
// -127 to -1 (as a signed byte) repeats the next byte 1 - n times, -128 does nothing.
[[nodiscard]] bool UnpackBits(std::span<const uint8_t> packed, std::vector<uint8_t>& out);

// One delta-row-encoded row applied to the seed row in place: each command byte holds
// the count of replacement bytes less one in its top three bits and the offset from the
// end of the previous replacement in its low five; an offset of 31 goes on in the bytes
// that follow, adding each until one below 255. Bytes past the row are dropped.
[[nodiscard]] bool ApplyDeltaRow(std::span<const uint8_t> encoded, std::vector<uint8_t>& seed);

// The rows of an adaptive (method 5) block: entries of a method byte and a big-endian
// 16-bit length. Method 0 copies its bytes (up to the row's length), 2 unpacks them,
// 3 applies them to the seed row, 5 repeats the last row as often as its 16-bit count
// says. Every row decoded becomes the seed row and is appended to `rows`.
[[nodiscard]] bool DecodeAdaptive(std::span<const uint8_t> block, std::vector<uint8_t>& seed,
                                  std::vector<std::vector<uint8_t>>& rows);

}  // namespace raster::test
