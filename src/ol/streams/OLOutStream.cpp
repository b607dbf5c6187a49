/*
 * Copies wide characters into 16-bit units, at most 256 at a time, for the format's own array
 * write.
 */
#include "ol/streams/OLOutStream.h"

OLOutStream& OLOutStream::PutArray(const char16_t* values, size_t n) {
  constexpr size_t kChunk = 256;
  uint16_t units[kChunk];
  for (size_t done = 0; done < n;) {
    size_t count = n - done < kChunk ? n - done : kChunk;
    for (size_t i = 0; i < count; ++i) units[i] = values[done + i];
    PutArray(units, count);
    done += count;
  }
  return *this;
}
