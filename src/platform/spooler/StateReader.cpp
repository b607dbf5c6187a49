/*
 * Decodes little-endian values from a span that shrinks from the front as they are read. Raw is
 * the one place that takes bytes, and ok_ never returns to true once Fail has cleared it.
 */
#include "platform/spooler/StateReader.h"

namespace plat {

bool StateReader::Fail() {
  ok_ = false;
  return false;
}

bool StateReader::Raw(size_t count, std::span<const uint8_t>& bytes) {
  if (!ok_ || rest_.size() < count) return Fail();
  bytes = rest_.first(count);
  rest_ = rest_.subspan(count);
  return true;
}

bool StateReader::U32(uint32_t& value) {
  std::span<const uint8_t> bytes;
  if (!Raw(4, bytes)) return false;
  // Each byte is widened before its shift, so a high bit in bytes[3] does not land in a signed
  // int. The bytes 01 02 00 00 give 513.
  value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool StateReader::I32(int32_t& value) {
  uint32_t bits = 0;
  if (!U32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool StateReader::Text(std::u16string& text, size_t maxUnits) {
  uint32_t length = 0;
  std::span<const uint8_t> bytes;
  // Halving the bytes left avoids doubling an unchecked length: 7 bytes left allow 3 units. It
  // also comes before the resize, so a false length allocates nothing.
  if (!U32(length) || length > maxUnits || length > rest_.size() / 2) return Fail();
  if (!Raw(size_t{length} * 2, bytes)) return false;
  text.resize(length);
  for (size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return true;
}

bool StateReader::Block(std::span<const uint8_t>& bytes) {
  uint32_t length = 0;
  return U32(length) && Raw(length, bytes);
}

bool StateReader::Count(uint32_t& count, size_t minItemBytes) {
  if (!U32(count)) return false;
  // Refuses a count the input cannot hold before a caller sizes anything by it: with 40 bytes left
  // and items of 8, 6 fails. A minimum of 0 skips the division and the bound.
  if (minItemBytes != 0 && count > rest_.size() / minItemBytes) return Fail();
  return true;
}

}  // namespace plat
