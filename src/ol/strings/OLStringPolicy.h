#pragma once

#include <atomic>
#include <cstdint>

// Process-wide sizing values of one string family (the narrow strings have one set, the
// wide strings another). Reps grown by the policy get the initial capacity or that plus
// whole increments; a shrinking edit keeps its rep while no more than the maximum waste
// goes unused.
//
// Any thread may retune a policy while others size their reps: every value is an atomic
// word, and a computation reads each value it uses once, so it never mixes an old and a
// new value of the same setting.
class OLStringPolicy {
 public:
  constexpr OLStringPolicy() = default;

  static OLStringPolicy& Narrow();
  static OLStringPolicy& Wide();

  // Each setter returns the value it replaces.
  uint32_t SetInitialCapacity(uint32_t capacity);
  uint32_t SetIncrement(uint32_t increment);
  uint32_t SetMaximumWaste(uint32_t waste);

  uint32_t InitialCapacity() const { return initialCapacity_.load(std::memory_order_relaxed); }
  uint32_t Increment() const { return increment_.load(std::memory_order_relaxed); }
  uint32_t MaximumWaste() const { return maximumWaste_.load(std::memory_order_relaxed); }

  // The capacity a rep that must hold n characters is given: the initial capacity, or
  // the initial capacity plus as many increments as it takes to reach n.
  uint64_t AdjustCapacity(uint64_t n) const;

 private:
  std::atomic<uint32_t> initialCapacity_{15};
  std::atomic<uint32_t> increment_{16};
  std::atomic<uint32_t> maximumWaste_{15};
};
