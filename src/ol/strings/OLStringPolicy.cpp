/*
 * Keeps one sizing policy for narrow and one for wide strings, and rounds a wanted length up to a
 * capacity step of its policy.
 */
#include "ol/strings/OLStringPolicy.h"

namespace {

constinit OLStringPolicy narrowPolicy;
constinit OLStringPolicy widePolicy;

}  // namespace

OLStringPolicy& OLStringPolicy::Narrow() { return narrowPolicy; }

OLStringPolicy& OLStringPolicy::Wide() { return widePolicy; }

uint32_t OLStringPolicy::SetInitialCapacity(uint32_t capacity) {
  return initialCapacity_.exchange(capacity, std::memory_order_relaxed);
}

uint32_t OLStringPolicy::SetIncrement(uint32_t increment) {
  // An increment of 0 could never reach a larger size.
  return increment_.exchange(increment == 0 ? 1 : increment, std::memory_order_relaxed);
}

uint32_t OLStringPolicy::SetMaximumWaste(uint32_t waste) {
  return maximumWaste_.exchange(waste, std::memory_order_relaxed);
}

// With the defaults 15 and 16, n = 40 takes (25 + 15) / 16 = 2 steps and gives 47. The 64-bit
// arithmetic keeps lengths near the 32-bit limit from wrapping.
uint64_t OLStringPolicy::AdjustCapacity(uint64_t n) const {
  const uint64_t initial = InitialCapacity();
  const uint64_t increment = Increment();
  if (n <= initial) return initial;
  const uint64_t steps = (n - initial + increment - 1) / increment;
  return initial + steps * increment;
}
