#pragma once
// A stream buffer in memory: reads from the bytes it holds, appends what is written, and
// grows as needed. The blobs of registry values and DEVMODEs pass through it. Its unread
// bytes are always exposed, so that binary streams read them without a virtual call.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ol/streams/OLStreamBuf.h"

class OLMemoryStreamBuf : public OLStreamBuf {
 public:
  OLMemoryStreamBuf() = default;
  explicit OLMemoryStreamBuf(std::vector<uint8_t> bytes);
  OLMemoryStreamBuf(const void* data, size_t size);

  // Everything the buffer holds, read or not.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t ReadPosition() const { return static_cast<size_t>(ExposedNext() - bytes_.data()); }

  size_t Read(void* out, size_t n) override;
  size_t Refill() override;
  size_t Available() const override;
  int Peek() override;
  int Next() override;
  size_t Write(const void* in, size_t n) override;
  [[nodiscard]] int Sync() override;
  [[nodiscard]] int PutByte(unsigned char value) override;
  int64_t EndPosition() override;

 private:
  // Available() without the virtual call.
  size_t Unread() const { return bytes_.size() - ReadPosition(); }
  // Exposes the bytes from `position` on, after the vector may have moved.
  void ExposeFrom(size_t position) { Expose(bytes_.data() + position, bytes_.data() + bytes_.size()); }

  std::vector<uint8_t> bytes_;
};
