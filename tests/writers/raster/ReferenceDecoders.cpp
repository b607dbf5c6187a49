/*
 * Turns encoded printer rows back into plain bytes. DecodeAdaptive walks a block entry by entry
 * and passes the data to UnpackBits or ApplyDeltaRow as the method byte asks. The seed row carries
 * state from one entry to the next, and its size fixes the row length. On a false result, output
 * decoded before the break may already be in place.
 */
#include "ReferenceDecoders.h"

#include <algorithm>

namespace raster::test {

bool UnpackBits(std::span<const uint8_t> packed, std::vector<uint8_t>& out) {
  size_t at = 0;
  while (at < packed.size()) {
    const auto control = static_cast<int8_t>(packed[at++]);
    if (control >= 0) {
      const size_t count = static_cast<size_t>(control) + 1;
      if (packed.size() - at < count) return false;
      out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(at), packed.begin() + static_cast<ptrdiff_t>(at + count));
      at += count;
    } else if (control != -128) {
      if (at >= packed.size()) return false;
      // A control byte of 0xFE is -2, so the next byte is written 3 times.
      out.insert(out.end(), static_cast<size_t>(1 - control), packed[at++]);
    }
  }
  return true;
}

bool ApplyDeltaRow(std::span<const uint8_t> encoded, std::vector<uint8_t>& seed) {
  size_t at = 0;
  size_t column = 0;
  while (at < encoded.size()) {
    const uint8_t command = encoded[at++];
    const size_t count = (command >> 5) + 1;
    size_t offset = command & 0x1F;
    // Command 0x3F asks for 2 bytes at offset 31; with 255 and 4 following, the offset becomes
    // 290. An offset of exactly 31 still needs a following 0.
    if (offset == 31) {
      uint8_t more = 0;
      do {
        if (at >= encoded.size()) return false;
        more = encoded[at++];
        offset += more;
      } while (more == 255);
    }
    if (encoded.size() - at < count) return false;
    column += offset;
    for (size_t i = 0; i < count; ++i, ++column) {
      if (column < seed.size()) seed[column] = encoded[at + i];
    }
    at += count;
  }
  return true;
}

bool DecodeAdaptive(std::span<const uint8_t> block, std::vector<uint8_t>& seed, std::vector<std::vector<uint8_t>>& rows) {
  size_t at = 0;
  while (at < block.size()) {
    if (block.size() - at < 3) return false;
    const uint8_t method = block[at];
    const size_t length = (size_t{block[at + 1]} << 8) | block[at + 2];
    at += 3;
    // Here the length is a count and no data follows, so it must not reach the check against the
    // remaining bytes.
    if (method == 5) {
      for (size_t i = 0; i < length; ++i) rows.push_back(seed);
      continue;
    }
    if (block.size() - at < length) return false;
    const std::span<const uint8_t> data = block.subspan(at, length);
    at += length;
    std::vector<uint8_t> row;
    switch (method) {
      case 0:
        row.assign(data.begin(), data.end());
        break;
      case 2:
        if (!UnpackBits(data, row)) return false;
        break;
      case 3:
        // The delta goes onto a copy, so a broken one leaves the seed row as it was.
        row = seed;
        if (!ApplyDeltaRow(data, row)) return false;
        break;
      default:
        return false;
    }
    // Short rows are filled with zeros and long ones cut.
    row.resize(seed.size(), 0);
    seed = row;
    rows.push_back(row);
  }
  return true;
}

}  // namespace raster::test
