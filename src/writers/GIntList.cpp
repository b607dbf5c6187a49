/*
 * Keeps the values in one vector in the order they were appended; lookups scan from the front, and
 * duplicates are allowed.
 */
#include "writers/GIntList.h"

#include <algorithm>

GIntList::GIntList(uint32_t capacity) { items_.reserve(capacity); }

GIntList::~GIntList() = default;

int32_t GIntList::IndexOf(int32_t value) const {
  auto found = std::find(items_.begin(), items_.end(), value);
  return found == items_.end() ? -1 : static_cast<int32_t>(found - items_.begin());
}

void GIntList::Append(int32_t value) {
  // A full list of 64 asks for room for 128, growing by a fixed step rather than by the vector's
  // own policy.
  if (items_.size() == items_.capacity()) items_.reserve(items_.size() + kGrowth);
  items_.push_back(value);
}

int32_t GIntList::CountOf(int32_t value) const {
  return static_cast<int32_t>(std::count(items_.begin(), items_.end(), value));
}

bool GIntList::RemoveFirst(int32_t value) {
  auto found = std::find(items_.begin(), items_.end(), value);
  if (found == items_.end()) return false;
  items_.erase(found);
  return true;
}

void GIntList::RemoveAll(int32_t value) { std::erase(items_, value); }

// Swapping lets the old buffer go with the local vector; clearing would keep its capacity.
void GIntList::Reset(uint32_t capacity) {
  std::vector<int32_t> empty;
  empty.reserve(capacity);
  items_.swap(empty);
}
