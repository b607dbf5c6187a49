/*
 * Counts a unit's bytes as they pass and tops the unit up with zeros before finishing the next
 * stage.
 */
#include "writers/raster/ZeroPadder.h"

#include <algorithm>
#include <array>

namespace raster {

namespace {

constexpr std::array<uint8_t, 256> kZeros{};

}  // namespace

uint32_t ZeroPadder::PadFor(uint64_t length, uint32_t multiple) {
  if (multiple <= 1 || length % multiple == 0) return 0;
  return static_cast<uint32_t>(multiple - length % multiple);
}

bool ZeroPadder::Write(std::span<const uint8_t> bytes) {
  length_ += bytes.size();
  return WriteNext(bytes);
}

bool ZeroPadder::Finish() {
  uint32_t pad = PadFor(length_, multiple_);
  length_ = 0;
  // A pad larger than the 256-byte block goes out in pieces: 600 zeros as 256, 256 and 88.
  while (pad > 0) {
    const uint32_t count = std::min<uint32_t>(pad, kZeros.size());
    if (!WriteNext(std::span<const uint8_t>(kZeros).first(count))) return false;
    pad -= count;
  }
  return FinishNext();
}

}  // namespace raster
