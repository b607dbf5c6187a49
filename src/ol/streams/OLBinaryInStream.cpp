/*
 * Turns the bytes of a stream buffer into values. ReadBytes gathers them across refills and
 * records a shortage in the stream's state, and GetValue and GetValues then decode them in the
 * order held in order_, which a derived class may set. Byte arrays are copied undecoded. The data
 * carries no type tags here, so calls must follow the order and types of the writes.
 */
#include "ol/streams/OLBinaryInStream.h"

#include <algorithm>

OLBinaryInStream::OLBinaryInStream(OLStreamBuf& buffer) : OLStreamBinding(buffer) {}

OLBinaryInStream::OLBinaryInStream(OLStreamBinding& stream) : OLStreamBinding(stream.StreamBuf()) {}

size_t OLBinaryInStream::ReadBytes(void* out, size_t n) {
  // A true answer means the whole request is met, so the refill loop is skipped.
  if (StreamBuf().TakeExposed(out, n)) return n;
  auto* bytes = static_cast<uint8_t*>(out);
  size_t got = StreamBuf().Read(bytes, n);
  while (got < n) {
    size_t available = StreamBuf().Refill();
    // Either zero, from Refill or from Read, ends the loop; without these exits a source that has
    // run dry would be asked forever.
    if (available == 0) break;
    size_t more = StreamBuf().Read(bytes + got, std::min(n - got, available));
    if (more == 0) break;
    got += more;
  }
  if (got < n) AddState(kEof | kFail);
  return got;
}

// After a short read, the elements that no byte reached stay as they were; one that was
// reached in part gets the bytes that arrived in its low-order positions and zeros above.
template <class T>
OLInStream& OLBinaryInStream::GetValue(T& value) {
  // Zeroed because a short read is decoded all the same: if 34 12 is all that arrives of a
  // little-endian uint32_t, the value becomes 0x1234.
  uint8_t raw[sizeof(T)] = {};
  if (StreamBuf().TakeExposed(raw, sizeof raw) || ReadBytes(raw, sizeof raw) != 0)
    value = ol::DecodeValue<T>(raw, order_);
  return *this;
}

template <class T>
OLInStream& OLBinaryInStream::GetValues(T* values, size_t n) {
  constexpr size_t kChunk = 512 / sizeof(T);
  uint8_t raw[kChunk * sizeof(T)];
  for (size_t done = 0; done < n;) {
    size_t count = std::min(n - done, kChunk);
    size_t wanted = count * sizeof(T);
    size_t got = ReadBytes(raw, wanted);
    std::fill(raw + got, raw + wanted, uint8_t{0});
    // Rounds up to count an element reached in part: 6 bytes of uint32_t give (6 + 3) / 4 = 2, the
    // second decoded from 2 bytes and the zeros filled in above.
    size_t reached = (got + sizeof(T) - 1) / sizeof(T);
    for (size_t i = 0; i < reached; ++i)
      values[done + i] = ol::DecodeValue<T>(raw + i * sizeof(T), order_);
    if (got < wanted) break;
    done += count;
  }
  return *this;
}

// Needs size of at least 1, as size - 1 would wrap at 0; both callers reject 0 first. With size 5
// and count 8 it stores 4 characters and the NUL, skips the other 4 so that the next read starts
// after the run, and sets the failure bit for the cut.
void OLBinaryInStream::ReadCountedRun(char* buffer, size_t size, uint32_t count) {
  size_t kept = std::min<size_t>(size - 1, count);
  size_t got = ReadBytes(buffer, kept);
  buffer[got] = '\0';
  SetCountedCharsStored(got);
  // Either ReadBytes has already flagged the shortage or the whole run fitted; neither case has
  // anything to skip.
  if (got < kept || kept == count) return;
  for (uint32_t rest = count - static_cast<uint32_t>(kept); rest != 0 && IsGood(); --rest) {
    if (StreamBuf().Next() == -1) {
      AddState(kEof);
      break;
    }
  }
  AddState(kFail);
}

OLInStream& OLBinaryInStream::GetCountedChars(char* buffer, size_t size) {
  SetCountedCharsStored(0);
  if (size == 0) {
    // No room even for the terminating NUL.
    AddState(kFail);
    return *this;
  }
  uint8_t raw[4];
  if (ReadBytes(raw, sizeof raw) < sizeof raw) {
    // Leaves an empty string, so the caller finds a terminated buffer even when the count is cut
    // short.
    buffer[0] = '\0';
    return *this;
  }
  ReadCountedRun(buffer, size, ol::DecodeValue<uint32_t>(raw, order_));
  return *this;
}

// Reports the end by -1 alone and sets no state bits itself, unlike NextByte.
int OLBinaryInStream::GetNext() { return IsEof() ? -1 : StreamBuf().Next(); }

int OLBinaryInStream::NextByte() {
  int next = StreamBuf().TakeExposedByte();
  if (next == -1) next = StreamBuf().Next();
  if (next == -1) AddState(kEof | kFail);
  return next;
}

OLInStream& OLBinaryInStream::GetByte(unsigned char& value) {
  // At the end -1 narrows to 0xFF, which a stored 0xFF byte also gives; the state bits tell the
  // two apart.
  value = static_cast<unsigned char>(NextByte());
  return *this;
}

OLInStream& OLBinaryInStream::GetByte(char& value) {
  value = static_cast<char>(NextByte());
  return *this;
}

OLInStream& OLBinaryInStream::Get(unsigned char& value) { return GetByte(value); }
OLInStream& OLBinaryInStream::Get(char& value) { return GetByte(value); }

OLInStream& OLBinaryInStream::GetLong(uint32_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(uint32_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(uint16_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(int16_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::GetLong(int32_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(int32_t& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(float& value) { return GetValue(value); }
OLInStream& OLBinaryInStream::Get(double& value) { return GetValue(value); }

OLInStream& OLBinaryInStream::GetArray(uint32_t* values, size_t n) { return GetValues(values, n); }
OLInStream& OLBinaryInStream::GetLongArray(uint32_t* values, size_t n) {
  return GetValues(values, n);
}
OLInStream& OLBinaryInStream::GetArray(uint16_t* values, size_t n) { return GetValues(values, n); }
OLInStream& OLBinaryInStream::GetArray(int16_t* values, size_t n) { return GetValues(values, n); }
OLInStream& OLBinaryInStream::GetLongArray(int32_t* values, size_t n) {
  return GetValues(values, n);
}
OLInStream& OLBinaryInStream::GetArray(int32_t* values, size_t n) { return GetValues(values, n); }
OLInStream& OLBinaryInStream::GetArray(float* values, size_t n) { return GetValues(values, n); }
OLInStream& OLBinaryInStream::GetArray(double* values, size_t n) { return GetValues(values, n); }

// Single bytes have no order to convert, so they go straight into the caller's array; after a
// short read the rest of it is untouched.
OLInStream& OLBinaryInStream::GetArray(unsigned char* values, size_t n) {
  ReadBytes(values, n);
  return *this;
}

OLInStream& OLBinaryInStream::GetArray(char* values, size_t n) {
  ReadBytes(values, n);
  return *this;
}
