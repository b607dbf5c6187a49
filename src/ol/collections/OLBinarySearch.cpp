/*
 * Binary search over an untyped sorted array, which steps through elements by their byte size.
 */
#include "ol/collections/OLBinarySearch.h"

namespace {

const void* ElementAt(const void* array, size_t elementSize, uint32_t i) {
  return static_cast<const unsigned char*>(array) + elementSize * i;
}

}  // namespace

bool OLBinarySearch(const void* key, const void* array, uint32_t count, size_t elementSize,
                    OLCompareFunction compare, uint32_t* index) {
  *index = 0;
  if (count == 0) return false;
  uint32_t lo = 0;
  uint32_t hi = count - 1;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    *index = mid;
    int order = compare(ElementAt(array, elementSize, mid), key);
    if (order == 0) return true;
    if (order < 0) {
      lo = mid + 1;
    } else {
      // The index is unsigned, so mid - 1 at mid 0 would wrap to a huge value; 0 ends the loop
      // instead.
      hi = mid == 0 ? 0 : mid - 1;
    }
  }
  *index = lo;
  return compare(ElementAt(array, elementSize, lo), key) == 0;
}
