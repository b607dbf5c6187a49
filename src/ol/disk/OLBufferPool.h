#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Byte buffers kept for reuse by the files of one thread. A file's buffers (its read
// windows and its runs of pending writes) take tens of kilobytes; a spooled job opens and
// closes a file for every page, and handing that memory back at every close lets the
// allocator return the top of its heap to the system and take it again at the next open,
// which costs more than the page's writes. A few buffers are kept, none very large.
class OLBufferPool {
 public:
  // An empty buffer, with the capacity of one given back earlier when there is one.
  static std::vector<uint8_t> Take();
  // A buffer given back earlier as it was, holding what it held, else an empty one: for a
  // caller that overwrites what it uses and need not pay for zeroing it.
  static std::vector<uint8_t> TakeAsIs();
  // Keeps the buffer for a later Take when there is room; else it is freed.
  static void Give(std::vector<uint8_t>&& buffer);

 private:
  static constexpr size_t kMostKept = 8;
  static constexpr size_t kLargestKept = 256 * 1024;
};
