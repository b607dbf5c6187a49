#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plat {

// A cursor over bytes from outside: every read is little-endian and bounded by the bytes
// present. The first read past the end, or a Fail() for a value read well but not
// allowed, leaves the reader failed: that read and every later one answer zero or
// nothing, so a chain of reads needs one check at its end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return offset_; }
  size_t Remaining() const { return failed_ ? 0 : bytes_.size() - offset_; }
  bool Failed() const { return failed_; }
  // Every byte has been read and nothing failed.
  bool AtEnd() const { return !failed_ && offset_ == bytes_.size(); }

  // Marks the input bad and answers false, for a caller that returns its own success.
  bool Fail();

  [[nodiscard]] uint8_t ReadU8();
  [[nodiscard]] uint16_t ReadU16();
  [[nodiscard]] uint32_t ReadU32();
  [[nodiscard]] int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  [[nodiscard]] uint64_t ReadU64();
  // `count` bytes from here, viewed in the input; empty (and failed) when fewer are present.
  [[nodiscard]] std::span<const uint8_t> ReadBytes(size_t count);
  // `count` UTF-16 units; empty (and failed) when fewer are present.
  [[nodiscard]] std::u16string ReadUtf16(size_t count);
  // UTF-16 units up to a NUL, which is read but not kept; fails without a NUL.
  [[nodiscard]] std::optional<std::u16string> ReadTerminatedUtf16();

  // Moves to `offset` (at most the end); fails beyond it.
  void Seek(size_t offset);
  void Skip(size_t count) { static_cast<void>(Take(count)); }  // a short input shows in Failed()
  // Moves to the next multiple of `alignment` counted from `origin`, or to the end when
  // the bytes stop before it (the last item of a block need not be padded).
  void AlignTo(size_t alignment, size_t origin = 0);

 private:
  [[nodiscard]] bool Take(size_t count);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace plat
