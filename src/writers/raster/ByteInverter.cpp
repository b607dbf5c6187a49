/*
 * Complements bytes through scratch_, since the input is read-only, in pieces of at most 4096:
 * 10000 bytes go on as 4096, 4096 and 1808, stopping early if the next stage fails.
 */
#include "writers/raster/ByteInverter.h"

#include <algorithm>

namespace raster {

bool ByteInverter::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const size_t count = std::min(bytes.size(), scratch_.size());
    std::transform(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count), scratch_.begin(),
                   [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
    if (!WriteNext(std::span<const uint8_t>(scratch_).first(count))) return false;
    bytes = bytes.subspan(count);
  }
  return true;
}

}  // namespace raster
