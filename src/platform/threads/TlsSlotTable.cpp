/*
 * Implements thread-local storage indexes with one process-wide array of generations and a vector
 * of stamped values in each thread. Allocate and Free change generations under the mutex, while
 * Get and Set read them atomically and then touch just the calling thread's vector. A value is
 * visible when its stamp equals the index's current generation.
 */
#include "platform/threads/TlsSlotTable.h"

#include <vector>

namespace plat {

namespace {

struct ThreadValue {
  uint64_t generation = 0;
  LPVOID value = nullptr;
};

// The calling thread's values, by index; grown on first store.
thread_local std::vector<ThreadValue> threadValues;

}  // namespace

TlsSlotTable& TlsSlotTable::Instance() {
  // Never destroyed: indexes are freed by exit callbacks that may run after the
  // destructors of function-local statics.
  static TlsSlotTable* const table = new TlsSlotTable;
  return *table;
}

bool TlsSlotTable::Allocate(DWORD* index) {
  std::lock_guard lock(allocationMutex_);
  for (DWORD slot = 0; slot < kSlotCount; ++slot) {
    if (generations_[slot].load(std::memory_order_acquire) == 0) {
      // Counting starts at 1, as 0 marks a free index. If index 0 gets generation 1, is freed and
      // then gets 2, a thread still holding a value stamped 1 reads null.
      generations_[slot].store(++lastGeneration_, std::memory_order_release);
      *index = slot;
      return true;
    }
  }
  return false;
}

bool TlsSlotTable::Free(DWORD index) {
  std::lock_guard lock(allocationMutex_);
  // Covers an index out of range as well as one already free, since GenerationOf answers 0 for
  // both.
  if (GenerationOf(index) == 0) return false;
  generations_[index].store(0, std::memory_order_release);
  return true;
}

bool TlsSlotTable::Get(DWORD index, LPVOID* value) const {
  uint64_t generation = GenerationOf(index);
  if (generation == 0) return false;
  bool stored = index < threadValues.size() && threadValues[index].generation == generation;
  *value = stored ? threadValues[index].value : nullptr;
  return true;
}

bool TlsSlotTable::Set(DWORD index, LPVOID value) {
  uint64_t generation = GenerationOf(index);
  if (generation == 0) return false;
  // The added entries carry generation 0, which matches no allocated index, so they read as null.
  if (index >= threadValues.size()) threadValues.resize(index + 1);
  threadValues[index] = ThreadValue{generation, value};
  return true;
}

uint64_t TlsSlotTable::GenerationOf(DWORD index) const {
  return index < kSlotCount ? generations_[index].load(std::memory_order_acquire) : 0;
}

}  // namespace plat
