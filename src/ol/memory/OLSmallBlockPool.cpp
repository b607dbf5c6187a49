/*
 * Keeps a few freed blocks per size so that repeated tiny allocations skip the heap. Allocate and
 * Free choose a size class from the byte count and work on its array as a stack under one lock;
 * what the pool can't serve or hold goes to the global heap.
 */
#include "ol/memory/OLSmallBlockPool.h"

#include <mutex>
#include <new>

namespace {

// Only blocks[0] to blocks[count - 1] are cached; slots above hold stale pointers.
struct SizeClass {
  uint16_t count;
  void* blocks[OLSmallBlockPool::kBlocksPerClass];
};

constexpr uint32_t kClassCount = OLSmallBlockPool::kLargestBlock / 2;

// The pool is shared by the whole process; the lock keeps it sound should two threads
// ever use it at once.
std::mutex poolMutex;
SizeClass sizeClasses[kClassCount];

bool InPool(uint32_t n) { return n >= 1 && n <= OLSmallBlockPool::kLargestBlock; }

// Needs n in 1..10: 1 and 2 give index 0, 7 and 8 give 3, 9 and 10 give 4.
SizeClass& ClassOf(uint32_t n) { return sizeClasses[(n + 1) / 2 - 1]; }

// Computed in 64 bits so that 0xFFFFFFFF rounds up to 0x100000000 instead of wrapping to 0.
uint64_t RoundedToEven(uint32_t n) { return (uint64_t{n} + 1) & ~uint64_t{1}; }

}  // namespace

void* OLSmallBlockPool::Allocate(uint32_t n) {
  if (InPool(n)) {
    std::lock_guard lock(poolMutex);
    SizeClass& sizeClass = ClassOf(n);
    if (sizeClass.count > 0) return sizeClass.blocks[--sizeClass.count];
  }
  return ::operator new(RoundedToEven(n));
}

// The size must round to the same even number as at allocation, or a later Allocate could hand out
// a block that is too short.
void OLSmallBlockPool::Free(void* block, uint32_t n) {
  if (block == nullptr) return;
  if (InPool(n)) {
    std::lock_guard lock(poolMutex);
    SizeClass& sizeClass = ClassOf(n);
    if (sizeClass.count < kBlocksPerClass) {
      sizeClass.blocks[sizeClass.count++] = block;
      return;
    }
  }
  ::operator delete(block);
}

void OLSmallBlockPool::ReleaseAll() {
  std::lock_guard lock(poolMutex);
  for (SizeClass& sizeClass : sizeClasses) {
    while (sizeClass.count > 0) ::operator delete(sizeClass.blocks[--sizeClass.count]);
  }
}
