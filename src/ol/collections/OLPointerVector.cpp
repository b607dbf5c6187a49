/*
 * Owns an array of exactly as many words as the count, or no array when the count is 0. Resizing
 * to another count moves the words to a new array, so references to them do not outlive it.
 */
#include "ol/collections/OLPointerVector.h"

#include <algorithm>

#include "ol/errors/OLRaise.h"

namespace {

std::unique_ptr<void*[]> NewWords(uint32_t n) {
  // The trailing parentheses zero the words, on which Resize relies for its added ones.
  return n == 0 ? nullptr : std::unique_ptr<void*[]>(new void*[n]());
}

}  // namespace

OLPointerVector::OLPointerVector(uint32_t n, void* value) : count_(n), items_(NewWords(n)) {
  Fill(value);
}

OLPointerVector::OLPointerVector(const OLPointerVector& other)
    : count_(other.count_), items_(NewWords(other.count_)) {
  std::copy_n(other.items_.get(), count_, items_.get());
}

OLPointerVector& OLPointerVector::operator=(const OLPointerVector& other) {
  // Equal pointers mean self-assignment or two empty vectors; either way nothing needs copying.
  if (items_ == other.items_) return *this;
  std::unique_ptr<void*[]> items = NewWords(other.count_);
  std::copy_n(other.items_.get(), other.count_, items.get());
  items_ = std::move(items);
  count_ = other.count_;
  return *this;
}

void OLPointerVector::Fill(void* value) { std::fill_n(items_.get(), count_, value); }

void OLPointerVector::Resize(uint32_t n) {
  if (n == count_) return;
  std::unique_ptr<void*[]> items = NewWords(n);
  // Going from 5 words to 3 copies 3; from 3 to 5 also copies 3, leaving words 3 and 4 null.
  std::copy_n(items_.get(), std::min(count_, n), items.get());
  items_ = std::move(items);
  count_ = n;
}

void OLPointerVector::ResizeAndClear(uint32_t n) {
  // New words start out null, so growing already clears them.
  Resize(n);
}

bool OLPointerVector::CheckIndex(uint32_t i) const {
  if (i < count_) return true;
  ol::RaiseIndexError(i, count_);
  return false;
}
