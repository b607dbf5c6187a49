#pragma once

#include <atomic>
#include <cstdint>

// The count word of a shared object: the number of holders minus one, so a new object
// starts at 0 with its creator as the one holder. The word is atomic, which gives every
// change the effect of being made under a lock without taking one.
class OLRefCounted {
 public:
  constexpr OLRefCounted() = default;
  OLRefCounted(const OLRefCounted&) = delete;
  OLRefCounted& operator=(const OLRefCounted&) = delete;

  void IncrementRefs() { refs_.fetch_add(1, std::memory_order_relaxed); }

  // Returns the count from before the decrement: 0 means the caller was the last
  // holder and deletes the object.
  int32_t DecrementRefs() { return refs_.fetch_sub(1, std::memory_order_acq_rel); }

  int32_t Refs() const { return refs_.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> refs_{0};
};

static_assert(sizeof(OLRefCounted) == 4, "the count word is one 32-bit word");
