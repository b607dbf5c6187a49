#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// An input byte stream over bytes it owns: seek, tell, read and get-one-byte. Reads stop at
// the end of the data, so a reader of outside bytes can never run past them.
class GByteInStream {
 public:
  explicit GByteInStream(std::span<const uint8_t> bytes);

  [[nodiscard]] size_t Size() const { return bytes_.size(); }
  [[nodiscard]] size_t Tell() const { return position_; }
  // The bytes from the position to the end, unread.
  [[nodiscard]] std::span<const uint8_t> Rest() const { return std::span<const uint8_t>(bytes_).subspan(position_); }
  // Moves to an offset; past the end, the position stays and the result is false.
  [[nodiscard]] bool Seek(size_t offset);
  // Copies up to n bytes; the result is the number copied.
  [[nodiscard]] size_t Read(uint8_t* out, size_t n);
  // The next byte, or -1 at the end of the data.
  [[nodiscard]] int GetByte() { return position_ < bytes_.size() ? bytes_[position_++] : -1; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};
