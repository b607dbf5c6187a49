/*
 * Turns values into bytes and hands them to a stream buffer. PutValue and PutValues encode into a
 * local array in the order held in order_, and WriteBytes passes the result on, synchronising the
 * buffer when it fills. Byte arrays skip the encoding, and single bytes go to the buffer directly.
 * Failures are not returned but gathered in the stream's state, so a caller has to check that
 * after writing.
 */
#include "ol/streams/OLBinaryOutStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

OLBinaryOutStream::OLBinaryOutStream(OLStreamBuf& buffer) : OLStreamBinding(buffer) {}

OLBinaryOutStream::OLBinaryOutStream(OLStreamBinding& stream)
    : OLStreamBinding(stream.StreamBuf()) {}

// Bytes taken before a failure are not withdrawn, so a failed write can leave the first part of a
// value in the buffer.
void OLBinaryOutStream::WriteBytes(const void* bytes, size_t n) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  size_t taken = StreamBuf().Write(in, n);
  while (taken < n) {
    // A sync that fails leaves no room: the next write takes nothing and ends the loop.
    static_cast<void>(StreamBuf().Sync());
    size_t more = StreamBuf().Write(in + taken, n - taken);
    if (more == 0) break;
    taken += more;
  }
  if (taken < n) AddState(kFail);
}

template <class T>
OLOutStream& OLBinaryOutStream::PutValue(T value) {
  uint8_t raw[sizeof(T)];
  ol::EncodeValue(value, raw, order_);
  WriteBytes(raw, sizeof raw);
  return *this;
}

template <class T>
OLOutStream& OLBinaryOutStream::PutValues(const T* values, size_t n) {
  // Bounds the stack array at 512 bytes whatever n is: 300 uint32_t values go out in runs of 128,
  // 128 and 44.
  constexpr size_t kChunk = 512 / sizeof(T);
  uint8_t raw[kChunk * sizeof(T)];
  for (size_t done = 0; done < n;) {
    size_t count = std::min(n - done, kChunk);
    for (size_t i = 0; i < count; ++i)
      ol::EncodeValue(values[done + i], raw + i * sizeof(T), order_);
    WriteBytes(raw, count * sizeof(T));
    done += count;
  }
  return *this;
}

OLOutStream& OLBinaryOutStream::PutCountedChars(const char* chars, size_t n) {
  // Tested before anything is written, so a refused run leaves no count behind without its
  // characters.
  if (n > std::numeric_limits<uint32_t>::max()) {
    // The count has 4 bytes; a longer run cannot be stored.
    AddState(kFail);
    return *this;
  }
  // In the default order "abc" becomes 03 00 00 00 61 62 63; no terminating NUL is stored, as the
  // reader adds its own.
  PutValue(static_cast<uint32_t>(n));
  WriteBytes(chars, n);
  return *this;
}

// A null pointer is stored as a run of length 0, so a reader cannot tell it from an empty string.
OLOutStream& OLBinaryOutStream::PutCString(const char* text) {
  return PutCountedChars(text, text == nullptr ? 0 : std::strlen(text));
}

OLOutStream& OLBinaryOutStream::Flush() {
  // A failed sync sets kBad here, while WriteBytes ignores the sync result and sets kFail if bytes
  // remain untaken.
  if (StreamBuf().Sync() == -1) AddState(kBad);
  return *this;
}

OLOutStream& OLBinaryOutStream::PutByte(unsigned char value) {
  // A byte the buffer refuses is lost data: report it like any short write.
  if (StreamBuf().PutByte(value) == -1) AddState(kFail);
  return *this;
}

OLOutStream& OLBinaryOutStream::PutByte(char value) {
  // The cast selects the unsigned char overload; passing the char unchanged would call this same
  // function again without end.
  return PutByte(static_cast<unsigned char>(value));
}
OLOutStream& OLBinaryOutStream::Put(unsigned char value) { return PutByte(value); }
OLOutStream& OLBinaryOutStream::Put(char value) { return PutByte(value); }

// Signed values travel as their bit patterns: an int16_t of -2 is stored as FE FF in the default
// order.
OLOutStream& OLBinaryOutStream::Put(uint16_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::Put(int16_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::PutLong(uint32_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::PutLong(int32_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::Put(uint32_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::Put(int32_t value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::Put(float value) { return PutValue(value); }
OLOutStream& OLBinaryOutStream::Put(double value) { return PutValue(value); }

OLOutStream& OLBinaryOutStream::PutArray(const double* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutArray(const float* values, size_t n) {
  return PutValues(values, n);
}
// Long elements take 4 bytes, as the plain 32-bit ones do, so both kinds of array produce the same
// bytes.
OLOutStream& OLBinaryOutStream::PutLongArray(const uint32_t* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutLongArray(const int32_t* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutArray(const uint32_t* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutArray(const int32_t* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutArray(const uint16_t* values, size_t n) {
  return PutValues(values, n);
}
OLOutStream& OLBinaryOutStream::PutArray(const int16_t* values, size_t n) {
  return PutValues(values, n);
}

// No element count is written, here or in the other arrays, so the reader must already know n.
OLOutStream& OLBinaryOutStream::PutArray(const unsigned char* values, size_t n) {
  WriteBytes(values, n);
  return *this;
}

OLOutStream& OLBinaryOutStream::PutArray(const char* values, size_t n) {
  WriteBytes(values, n);
  return *this;
}
