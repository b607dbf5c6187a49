#pragma once

#include <cstdint>

// A process-wide cache of freed tiny heap blocks (2, 4, 6, 8 and 10 bytes), up to five
// per size, handed out again newest first.
class OLSmallBlockPool {
 public:
  static constexpr uint32_t kLargestBlock = 10;
  static constexpr uint16_t kBlocksPerClass = 5;

  // A block of at least n bytes (n rounded up to even). Sizes outside 1..10, and 0 among
  // them, get a new heap block of that rounded size.
  [[nodiscard]] static void* Allocate(uint32_t n);
  // Caches the block when its size class has room, else returns it to the heap.
  static void Free(void* block, uint32_t n);
  // Returns every cached block to the heap.
  static void ReleaseAll();
};
