#pragma once
// Helpers shared by the stream tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ol/streams/OLStreamBuf.h"

namespace ol::test {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An output sink that takes at most `capacity` bytes in all and can be told to fail
// its synchronisation, to show how streams report writes that do not get through.
class CappedSink : public OLStreamBuf {
 public:
  explicit CappedSink(size_t capacity, bool syncFails = false)
      : capacity_(capacity), syncFails_(syncFails) {}

  const Bytes& Taken() const { return taken_; }

  size_t Read(void*, size_t) override { return 0; }
  size_t Refill() override { return 0; }
  size_t Available() const override { return 0; }
  int Peek() override { return -1; }
  int Next() override { return -1; }
  size_t Write(const void* in, size_t n) override {
    const auto* bytes = static_cast<const uint8_t*>(in);
    size_t count = std::min(n, capacity_ - taken_.size());
    taken_.insert(taken_.end(), bytes, bytes + count);
    return count;
  }
  int Sync() override { return syncFails_ ? -1 : 0; }
  int PutByte(unsigned char value) override { return Write(&value, 1) == 1 ? value : -1; }
  int64_t EndPosition() override { return static_cast<int64_t>(taken_.size()); }

 private:
  size_t capacity_;
  bool syncFails_;
  Bytes taken_;
};

// A source that hands out its bytes in slices of at most `slice` bytes per refill, as a
// file buffer does, so that reads must refill in the middle of a value.
class SlicedSource : public OLStreamBuf {
 public:
  SlicedSource(Bytes bytes, size_t slice) : bytes_(std::move(bytes)), slice_(slice) {}

  size_t Read(void* out, size_t n) override {
    size_t count = std::min(n, Available());
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count,
                static_cast<uint8_t*>(out));
    position_ += count;
    return count;
  }
  size_t Refill() override {
    if (Available() == 0) windowEnd_ = std::min(bytes_.size(), position_ + slice_);
    return Available();
  }
  size_t Available() const override { return windowEnd_ - position_; }
  int Peek() override { return Refill() == 0 ? -1 : bytes_[position_]; }
  int Next() override { return Refill() == 0 ? -1 : bytes_[position_++]; }
  size_t Write(const void*, size_t) override { return 0; }
  int Sync() override { return -1; }
  int PutByte(unsigned char) override { return -1; }
  int64_t EndPosition() override { return -1; }

 private:
  Bytes bytes_;
  size_t slice_;
  size_t position_ = 0;
  size_t windowEnd_ = 0;
};

}  // namespace ol::test
