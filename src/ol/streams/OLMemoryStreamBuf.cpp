/*
 * Keeps all bytes in one vector and the read position only in the exposed pointers of the base
 * class. Reads advance those pointers; writes append and then expose the unread bytes again.
 */
#include "ol/streams/OLMemoryStreamBuf.h"

#include <algorithm>
#include <utility>

OLMemoryStreamBuf::OLMemoryStreamBuf(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { ExposeFrom(0); }

OLMemoryStreamBuf::OLMemoryStreamBuf(const void* data, size_t size)
    : bytes_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {
  ExposeFrom(0);
}

size_t OLMemoryStreamBuf::Read(void* out, size_t n) {
  // Capped at what is unread, so TakeExposed cannot refuse.
  size_t count = std::min(n, Unread());
  if (count != 0) TakeExposed(out, count);
  return count;
}

// Everything the buffer holds is always available: there is nothing to fetch.
size_t OLMemoryStreamBuf::Refill() { return Unread(); }

size_t OLMemoryStreamBuf::Available() const { return Unread(); }

int OLMemoryStreamBuf::Peek() { return Unread() == 0 ? -1 : *ExposedNext(); }

int OLMemoryStreamBuf::Next() { return TakeExposedByte(); }

size_t OLMemoryStreamBuf::Write(const void* in, size_t n) {
  // Saved as an offset because growth may move the vector and leave the pointers dangling. With 3
  // of 5 bytes read, writing 4 exposes 6 bytes from offset 3.
  const size_t position = ReadPosition();
  const auto* bytes = static_cast<const uint8_t*>(in);
  bytes_.insert(bytes_.end(), bytes, bytes + n);
  ExposeFrom(position);
  return n;
}

int OLMemoryStreamBuf::Sync() { return 0; }

int OLMemoryStreamBuf::PutByte(unsigned char value) {
  const size_t position = ReadPosition();
  bytes_.push_back(value);
  ExposeFrom(position);
  return value;
}

int64_t OLMemoryStreamBuf::EndPosition() { return static_cast<int64_t>(bytes_.size()); }
