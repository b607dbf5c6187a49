#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// An output byte stream: seek, tell, write, put-one-byte, flush and a failed state. A stream
// made over a fixed buffer has that buffer's room and overwrites it in place; a write that
// does not fit writes nothing and fails the stream, so a fixed buffer is never overrun and
// its earlier contents stay. A growable stream has no limit.
class GByteOutStream {
 public:
  static constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();

  GByteOutStream() = default;
  explicit GByteOutStream(std::vector<uint8_t> fixedBuffer);

  [[nodiscard]] size_t Room() const { return room_; }
  [[nodiscard]] size_t Tell() const { return position_; }
  [[nodiscard]] bool Seek(size_t offset);
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
  [[nodiscard]] bool PutByte(uint8_t value);
  // Nothing is buffered apart from the bytes themselves; kept so callers mark where a
  // stream is complete.
  void Flush() {}
  [[nodiscard]] bool Failed() const { return failed_; }
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t room_ = kUnbounded;
  size_t position_ = 0;
  bool failed_ = false;
};
