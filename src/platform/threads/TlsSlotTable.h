#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/WinTypes.h"

namespace plat {

// The process's thread-local storage indexes. Unlike the world's state they belong
// to the process: code allocates its indexes during static initialisation, before
// any world exists, and keeps them across world resets.
//
// Every allocation stamps its index with a generation never used before; a thread's
// value counts only while it carries the index's current generation, so a freed and
// reallocated index reads as null in every thread without visiting the threads.
class TlsSlotTable {
 public:
  static constexpr DWORD kSlotCount = 1088;

  // The one table, usable from static initialisation to the end of the process.
  static TlsSlotTable& Instance();

  // The lowest free index, or false when none is left.
  [[nodiscard]] bool Allocate(DWORD* index);
  [[nodiscard]] bool Free(DWORD index);

  // False when the index is not allocated.
  bool Get(DWORD index, LPVOID* value) const;
  [[nodiscard]] bool Set(DWORD index, LPVOID value);

 private:
  TlsSlotTable() = default;

  // Generation of an allocated index, 0 when it is free.
  uint64_t GenerationOf(DWORD index) const;

  std::mutex allocationMutex_;
  uint64_t lastGeneration_ = 0;
  std::array<std::atomic<uint64_t>, kSlotCount> generations_{};
};

}  // namespace plat
