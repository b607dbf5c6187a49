#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plat {

// A cursor over bytes from outside: every read is little-endian and bounded by the bytes
// present. A read past the end answers nothing and leaves the reader failed, so a chain
// of reads needs one check at its end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return offset_; }
  size_t Remaining() const { return failed_ ? 0 : bytes_.size() - offset_; }
  bool Failed() const { return failed_; }

  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();
  // `count` bytes from here, empty (and failed) when fewer are present.
  std::span<const uint8_t> ReadBytes(size_t count);
  // UTF-16 units up to a NUL, which is read but not kept; fails without a NUL.
  std::optional<std::u16string> ReadTerminatedUtf16();

  // Moves to `offset` (at most the end); fails beyond it.
  void Seek(size_t offset);
  void Skip(size_t count) { Take(count); }
  // Moves to the next multiple of `alignment` counted from `origin`, or to the end when
  // the bytes stop before it (the last item of a block need not be padded).
  void AlignTo(size_t alignment, size_t origin = 0);

 private:
  bool Take(size_t count);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace plat
