#include "ol/streams/OLMemoryStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <utility>

OLMemoryStreamBuf::OLMemoryStreamBuf(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

OLMemoryStreamBuf::OLMemoryStreamBuf(const void* data, size_t size)
    : bytes_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t OLMemoryStreamBuf::Read(void* out, size_t n) {
  size_t count = std::min(n, Unread());
  if (count != 0) std::memcpy(out, bytes_.data() + readPosition_, count);
  readPosition_ += count;
  return count;
}

// Everything the buffer holds is always available: there is nothing to fetch.
size_t OLMemoryStreamBuf::Refill() { return Unread(); }

size_t OLMemoryStreamBuf::Available() const { return Unread(); }

int OLMemoryStreamBuf::Peek() { return Unread() == 0 ? -1 : bytes_[readPosition_]; }

int OLMemoryStreamBuf::Next() { return Unread() == 0 ? -1 : bytes_[readPosition_++]; }

size_t OLMemoryStreamBuf::Write(const void* in, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(in);
  bytes_.insert(bytes_.end(), bytes, bytes + n);
  return n;
}

int OLMemoryStreamBuf::Sync() { return 0; }

int OLMemoryStreamBuf::PutByte(unsigned char value) {
  bytes_.push_back(value);
  return value;
}

int64_t OLMemoryStreamBuf::EndPosition() { return static_cast<int64_t>(bytes_.size()); }
