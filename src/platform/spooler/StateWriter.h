#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

// Builds the bytes of a kept-machine file: fixed-width little-endian numbers, UTF-16
// text as a 32-bit unit count and 16-bit units, and length-prefixed blocks.
class StateWriter {
 public:
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Text(std::u16string_view text);
  // A 32-bit length and the bytes.
  void Block(std::span<const uint8_t> bytes);
  void Raw(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& Bytes() const { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace plat
