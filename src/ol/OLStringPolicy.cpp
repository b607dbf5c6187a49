/*
 * Keeps two shared sizing policies, narrow and wide. The setters return the previous value, and
 * capacities grow from the initial one in whole increments.
 */
#include "ol/OLStringPolicy.h"

#include <utility>

namespace {

// Constant initialization makes both policies usable from the constructors of other statics.
constinit OLStringPolicy narrowPolicy;
constinit OLStringPolicy widePolicy;

}  // namespace

OLStringPolicy& OLStringPolicy::Narrow() { return narrowPolicy; }

OLStringPolicy& OLStringPolicy::Wide() { return widePolicy; }

uint32_t OLStringPolicy::SetInitialCapacity(uint32_t capacity) {
  return std::exchange(initialCapacity_, capacity);
}

uint32_t OLStringPolicy::SetIncrement(uint32_t increment) {
  // An increment of 0 could never reach a larger size.
  return std::exchange(increment_, increment == 0 ? 1 : increment);
}

uint32_t OLStringPolicy::SetMaximumWaste(uint32_t waste) {
  return std::exchange(maximumWaste_, waste);
}

uint64_t OLStringPolicy::AdjustCapacity(uint64_t n) const {
  if (n <= initialCapacity_) return initialCapacity_;
  // Rounds up: with initial capacity 15 and increment 16, n = 20 gives one step and 31.
  const uint64_t steps = (n - initialCapacity_ + increment_ - 1) / increment_;
  return initialCapacity_ + steps * increment_;
}
