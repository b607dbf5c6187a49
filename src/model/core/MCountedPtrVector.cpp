/*
 * Keeps counted pointers packed at the front of one heap array, with the unused slots behind them.
 * Append and InsertAt make room through GrowWhenFull before they write, while removals close the
 * gap and then reset the freed slots, so that no stale reference lingers there. Searches compare
 * the addresses of the targets, not their contents.
 */
#include "model/core/MCountedPtrVector.h"

#include <algorithm>
#include <utility>

#include "model/core/MPersistentObject.h"
#include "ol/errors/OLRaise.h"

MCountedPtrVector::MCountedPtrVector(uint32_t capacity)
    : capacity_(capacity), elements_(std::make_unique<GCountedPtr[]>(capacity)) {}

MCountedPtrVector::MCountedPtrVector(const MCountedPtrVector& other)
    : capacity_(other.capacity_), elements_(std::make_unique<GCountedPtr[]>(other.capacity_)), count_(other.count_) {
  for (int32_t i = 0; i < count_; ++i) elements_[i].Assign(other.elements_[i]);
}

MCountedPtrVector::~MCountedPtrVector() = default;

int32_t MCountedPtrVector::IndexOf(const GCountedPtr& pointer) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (elements_[i].Target() == pointer.Target()) return i;
  }
  return -1;
}

void MCountedPtrVector::Append(const GCountedPtr& pointer) {
  GrowWhenFull();
  elements_[count_++].Assign(pointer);
}

int32_t MCountedPtrVector::Occurrences(const GCountedPtr& pointer) const {
  return static_cast<int32_t>(std::count_if(elements_.get(), elements_.get() + count_, [&](const GCountedPtr& element) {
    return element.Target() == pointer.Target();
  }));
}

bool MCountedPtrVector::RemoveFirst(const GCountedPtr& pointer) {
  int32_t i = IndexOf(pointer);
  if (i < 0) return false;
  ShiftDownFrom(i);
  return true;
}

int32_t MCountedPtrVector::RemoveEvery(const GCountedPtr& pointer) {
  // Read before the loop, because `pointer` may itself be an element that the loop overwrites.
  MPersistentObject* target = pointer.Target();
  int32_t kept = 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (elements_[i].Target() == target) continue;
    // Survivors move down in order: removing A from A B A C puts B in slot 0 and C in slot 1, then
    // slots 2 and 3 are reset and 2 is returned.
    if (kept != i) elements_[kept].Assign(elements_[i]);
    ++kept;
  }
  int32_t removed = count_ - kept;
  for (int32_t i = kept; i < count_; ++i) elements_[i].Reset();
  count_ = kept;
  return removed;
}

void MCountedPtrVector::Resize(uint32_t n) {
  if (n == capacity_) return;
  auto resized = std::make_unique<GCountedPtr[]>(n);
  uint32_t kept = std::min(capacity_, n);
  // Swapping hands the references over without touching any count. When the vector shrinks, the
  // elements from n upwards stay in the old array and are released with it.
  for (uint32_t i = 0; i < kept; ++i) resized[i].Swap(elements_[i]);
  elements_ = std::move(resized);
  capacity_ = n;
  count_ = std::min(count_, static_cast<int32_t>(n));
}

GCountedPtr MCountedPtrVector::RemoveAt(int32_t i) {
  if (!CheckIndex(i)) return GCountedPtr();
  // This copy holds a reference while the shift overwrites the slot, so the object cannot lose its
  // last one here.
  GCountedPtr removed(elements_[i]);
  ShiftDownFrom(i);
  return removed;
}

void MCountedPtrVector::InsertAt(int32_t i, const GCountedPtr& pointer) {
  // Testing i - 1 admits the position just past the end: with 3 elements, 3 is accepted and 4 is
  // an index error.
  if (i != 0 && !CheckIndex(i - 1)) return;
  GrowWhenFull();
  // Runs from the top down, so that each element is copied before its slot is overwritten.
  for (int32_t j = count_; j > i; --j) elements_[j].Assign(elements_[j - 1]);
  elements_[i].Assign(pointer);
  ++count_;
}

GCountedPtr* MCountedPtrVector::At(int32_t i) { return CheckIndex(i) ? &elements_[i] : nullptr; }

const GCountedPtr* MCountedPtrVector::At(int32_t i) const { return CheckIndex(i) ? &elements_[i] : nullptr; }

bool MCountedPtrVector::CheckIndex(int32_t i) const {
  if (i >= 0 && i < count_) return true;
  ol::RaiseIndexError(static_cast<uint32_t>(i), static_cast<uint32_t>(count_));
  return false;
}

void MCountedPtrVector::Clear(uint32_t n) {
  for (int32_t i = 0; i < count_; ++i) elements_[i].Reset();
  count_ = 0;
  if (n != capacity_) {
    elements_ = std::make_unique<GCountedPtr[]>(n);
    capacity_ = n;
  }
}

void MCountedPtrVector::Swap(MCountedPtrVector& other) noexcept {
  std::swap(capacity_, other.capacity_);
  std::swap(elements_, other.elements_);
  std::swap(count_, other.count_);
}

void MCountedPtrVector::GrowWhenFull() {
  // A vector of capacity 0 also works: its first insertion resizes it to 64 slots.
  if (static_cast<uint32_t>(count_) == capacity_) Resize(static_cast<uint32_t>(count_) + kGrowth);
}

void MCountedPtrVector::ShiftDownFrom(int32_t i) {
  // Removing index 1 of A B C copies C into slot 1, then resets slot 2 and leaves a count of 2.
  for (int32_t j = i; j + 1 < count_; ++j) elements_[j].Assign(elements_[j + 1]);
  elements_[--count_].Reset();
}
