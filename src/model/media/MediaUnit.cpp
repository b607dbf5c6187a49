#include "model/media/MediaUnit.h"

namespace {

// One conversion: value × multiplier / divisor, raised by one when the remainder reaches
// `raiseFrom` (half the divisor, rounded up). Products are taken in 64 bits and the
// result is kept in 32, as every stored size is.
struct Conversion {
  uint32_t multiplier;
  uint32_t divisor;
  uint32_t raiseFrom;
};

constexpr int32_t kUnits = 4;

// Indexed [from][to]; the diagonal is never used.
constexpr Conversion kConversions[kUnits][kUnits] = {
    // from 1/100 inch
    {{1, 1, 1}, {12700, 50000, 25000}, {100, 1, 1}, {12700, 50, 25}},
    // from millimetres
    {{50000, 12700, 6350}, {1, 1, 1}, {50000, 127, 64}, {1000, 1, 1}},
    // from 1/10000 inch
    {{1, 100, 50}, {127, 50000, 25000}, {1, 1, 1}, {127, 50, 25}},
    // from micrometres
    {{50, 12700, 6350}, {1, 1000, 500}, {50, 127, 64}, {1, 1, 1}},
};

bool IsUnit(int32_t unit) { return unit >= 0 && unit < kUnits; }

uint32_t Convert(uint32_t value, const Conversion& conversion) {
  const uint64_t product = uint64_t{value} * conversion.multiplier;
  uint64_t quotient = product / conversion.divisor;
  if (product % conversion.divisor >= conversion.raiseFrom) ++quotient;
  return static_cast<uint32_t>(quotient);
}

}  // namespace

MediaSizePair ConvertMediaUnits(const MediaSizePair& size, int32_t from, int32_t to) {
  if (from == to || !IsUnit(from) || !IsUnit(to)) return size;
  const Conversion& conversion = kConversions[from][to];
  return {Convert(size.width, conversion), Convert(size.height, conversion)};
}
