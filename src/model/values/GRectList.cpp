/*
 * Searches, counts and removes rectangles by linear scans that compare all four coordinates, so
 * two empty rectangles with different coordinates stay distinct. Removal closes the gap, which
 * shifts the indexes of later rectangles down.
 */
#include "model/values/GRectList.h"

#include <algorithm>

int32_t GRectList::IndexOf(const GRect& rect) const {
  auto found = std::find(rects_.begin(), rects_.end(), rect);
  return found == rects_.end() ? -1 : static_cast<int32_t>(found - rects_.begin());
}

uint32_t GRectList::Occurrences(const GRect& rect) const {
  return static_cast<uint32_t>(std::count(rects_.begin(), rects_.end(), rect));
}

bool GRectList::RemoveFirst(const GRect& rect) {
  auto found = std::find(rects_.begin(), rects_.end(), rect);
  if (found == rects_.end()) return false;
  rects_.erase(found);
  return true;
}

uint32_t GRectList::RemoveAll(const GRect& rect) { return static_cast<uint32_t>(std::erase(rects_, rect)); }
