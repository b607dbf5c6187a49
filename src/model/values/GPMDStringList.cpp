/*
 * Keeps the strings in one vector and searches, counts and removes by linear scans with the
 * strings' own equality; removal closes the gaps, so later indexes shift down.
 */
#include "model/values/GPMDStringList.h"

#include <algorithm>

GPMDStringList::GPMDStringList() { strings_.reserve(kGrowth); }

GPMDStringList::~GPMDStringList() = default;

int32_t GPMDStringList::IndexOf(const OLCString& text) const {
  auto found = std::find(strings_.begin(), strings_.end(), text);
  return found == strings_.end() ? -1 : static_cast<int32_t>(found - strings_.begin());
}

void GPMDStringList::Append(const OLCString& text) {
  // Reserving a fixed step first keeps push_back from growing the vector by its own factor: a list
  // full at 64 gets room for at least 128.
  if (strings_.size() == strings_.capacity()) strings_.reserve(strings_.capacity() + kGrowth);
  strings_.push_back(text);
}

int32_t GPMDStringList::Occurrences(const OLCString& text) const {
  return static_cast<int32_t>(std::count(strings_.begin(), strings_.end(), text));
}

bool GPMDStringList::Remove(const OLCString& text) {
  auto found = std::find(strings_.begin(), strings_.end(), text);
  if (found == strings_.end()) return false;
  strings_.erase(found);
  return true;
}

int32_t GPMDStringList::RemoveEvery(const OLCString& text) {
  return static_cast<int32_t>(std::erase(strings_, text));
}
