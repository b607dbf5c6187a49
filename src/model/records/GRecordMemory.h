#pragma once

#include <cstddef>

// The memory of plain records. A page file's index makes a record per stored command
// and drops them all at once when the file closes, a thousand at a time, more than the
// general allocator keeps at hand for one size. A plain record's memory given back is
// kept, up to a bound, by the thread that gave it back, for the next record that thread
// makes; the thread frees what it keeps when it ends. Memory of any other size goes
// straight to the general allocator.
class GRecordMemory {
 public:
  GRecordMemory() = delete;

  // Room for an object of `size` bytes; throws std::bad_alloc as operator new does.
  [[nodiscard]] static void* Take(size_t size);
  // Gives back what Take answered for the same size.
  static void GiveBack(void* memory, size_t size) noexcept;
};
