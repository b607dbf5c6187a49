#pragma once
// Single values read from an input stream into new heap objects, and the next byte of a
// stream, as free functions over any stream format.

#include <concepts>
#include <cstdint>
#include <memory>

#include "ol/streams/OLInStream.h"

// The ten types an input stream reads one value at a time. The 32-bit types read what
// the stored form calls "int"; the host's long and unsigned long read what it calls
// "long" (32 bits as well, but a format may record the two widths apart).
template <class T>
concept OLStreamValue =
    std::same_as<T, char> || std::same_as<T, unsigned char> || std::same_as<T, int16_t> ||
    std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
    std::same_as<T, long> || std::same_as<T, unsigned long> || std::same_as<T, float> ||
    std::same_as<T, double>;

static_assert(!std::same_as<int32_t, long>, "a stored long needs a host type of its own");

namespace ol {

void ReadStreamValue(OLInStream& stream, long& value);
void ReadStreamValue(OLInStream& stream, unsigned long& value);
template <class T>
void ReadStreamValue(OLInStream& stream, T& value) {
  stream.Get(value);
}

}  // namespace ol

// Allocates a zeroed value, stores its address in the pointer (the caller owns it) and
// reads the value into it. A failed read leaves what arrived and the state bits set.
template <OLStreamValue T>
OLInStream& operator>>(OLInStream& stream, T*& value) {
  auto read = std::make_unique<T>();
  ol::ReadStreamValue(stream, *read);
  value = read.release();
  return stream;
}

// The stream's next byte value (0..255), or -1 at the end of the data.
int OLGetNextOf(OLInStream& stream);
