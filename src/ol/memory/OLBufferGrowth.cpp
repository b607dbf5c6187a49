#include "ol/memory/OLBufferGrowth.h"

#include "ol/errors/OLRaise.h"

namespace {

constexpr uint32_t kMinimumCapacity = 16;
constexpr uint64_t kDoublingLimit = 0x7FFFFFFF;
constexpr uint64_t kByteLimit = 0xFFFFFFFF;

// Half-way between the current size and the byte limit, in elements; when rounding keeps
// that from exceeding n, the most elements whose bytes still fit. 0 when nothing fits.
uint32_t CapacityNearLimit(uint32_t n, uint32_t elementSize) {
  uint32_t halfWay = static_cast<uint32_t>(kByteLimit / (2 * uint64_t{elementSize}) + n / 2);
  if (halfWay > n) return halfWay;
  uint32_t mostThatFit = static_cast<uint32_t>(kByteLimit / elementSize);
  return mostThatFit > n ? mostThatFit : 0;
}

}  // namespace

uint32_t OLBufferGrowth(uint32_t n, uint32_t elementSize) {
  if (n < kMinimumCapacity) return kMinimumCapacity;
  // An element size of 0 would make every count fit; treat it as one byte.
  uint32_t size = elementSize == 0 ? 1 : elementSize;
  uint64_t bytes = uint64_t{n} * size;
  if (bytes <= kDoublingLimit) return 2 * n;
  if (bytes < kByteLimit - 2) {
    uint32_t capacity = CapacityNearLimit(n, size);
    if (capacity != 0) return capacity;
  }
  ol::Raise<OLIndexError>(OLCoreMessage_OVFLOW(), 33, "Buffer may not resize larger than",
                          static_cast<unsigned>(kByteLimit));
  return n;
}
