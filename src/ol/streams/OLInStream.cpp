/*
 * Reads wide characters through the format's 16-bit array read, in pieces of at most 256: 600 go
 * as 256, 256 and 88.
 */
#include "ol/streams/OLInStream.h"

#include <algorithm>

OLInStream& OLInStream::GetArray(char16_t* values, size_t n) {
  constexpr size_t kChunk = 256;
  uint16_t units[kChunk];
  for (size_t done = 0; done < n;) {
    size_t count = n - done < kChunk ? n - done : kChunk;
    // Units that a failed read does not fill come out as zero.
    std::fill(units, units + count, uint16_t{0});
    GetArray(units, count);
    for (size_t i = 0; i < count; ++i) values[done + i] = units[i];
    done += count;
  }
  return *this;
}
