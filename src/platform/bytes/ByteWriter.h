#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

// Builds bytes for ByteReader to read back: fixed-width little-endian numbers, raw
// bytes and UTF-16 units.
class ByteWriter {
 public:
  void WriteU32(uint32_t value);
  void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
  void WriteU64(uint64_t value);
  void WriteBytes(std::span<const uint8_t> bytes);
  // The units alone, neither counted nor terminated.
  void WriteUtf16(std::u16string_view text);

  const std::vector<uint8_t>& Bytes() const { return out_; }
  [[nodiscard]] std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace plat
