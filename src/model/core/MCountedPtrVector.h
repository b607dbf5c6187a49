#pragma once

#include <cstdint>
#include <memory>

#include "model/core/GCountedPtr.h"

// The growable vector of counted pointers inside every composite. The first `Count`
// slots are in use; the slots beyond are empty. Moving an element is a counted
// assignment, so every object's count equals the number of slots holding it. A full
// vector grows to count + 64 slots. An index out of range is the library's index error,
// which ends the process.
class MCountedPtrVector {
 public:
  static constexpr uint32_t kGrowth = 64;

  explicit MCountedPtrVector(uint32_t capacity);
  // Same capacity and count; every element takes one more reference.
  MCountedPtrVector(const MCountedPtrVector& other);
  MCountedPtrVector& operator=(const MCountedPtrVector&) = delete;
  virtual ~MCountedPtrVector();

  // Index of the first element holding the same object (by address); -1 when none.
  virtual int32_t IndexOf(const GCountedPtr& pointer) const;
  virtual void Append(const GCountedPtr& pointer);
  virtual int32_t Occurrences(const GCountedPtr& pointer) const;
  virtual bool RemoveFirst(const GCountedPtr& pointer);
  virtual int32_t RemoveEvery(const GCountedPtr& pointer);

  // Reallocates to n slots, keeping the first min(capacity, n) elements.
  void Resize(uint32_t n);
  // Removes element i and hands it back, so that the caller decides its fate.
  GCountedPtr RemoveAt(int32_t i);
  void InsertAt(int32_t i, const GCountedPtr& pointer);
  GCountedPtr* At(int32_t i);
  const GCountedPtr* At(int32_t i) const;
  // True when i is below the count; otherwise raises the index error.
  bool CheckIndex(int32_t i) const;

  uint32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }
  // Releases every element and reallocates to n slots.
  void Clear(uint32_t n);
  // Trades contents with another vector; no count changes.
  void Swap(MCountedPtrVector& other) noexcept;

 private:
  void GrowWhenFull();
  void ShiftDownFrom(int32_t i);

  uint32_t capacity_;
  std::unique_ptr<GCountedPtr[]> elements_;
  int32_t count_ = 0;
};
