#pragma once

#include <cstddef>
#include <cstdint>

// Orders an element of the array against the key: negative, 0 or positive.
using OLCompareFunction = int (*)(const void* element, const void* key);

// Searches the sorted array for the key. True when found; *index is then the matching
// element, else the position where the search ended (0 for an empty array).
bool OLBinarySearch(const void* key, const void* array, uint32_t count, size_t elementSize,
                    OLCompareFunction compare, uint32_t* index);
