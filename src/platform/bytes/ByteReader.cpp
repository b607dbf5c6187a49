/*
 * Decodes little-endian numbers, byte views and UTF-16 from a bounded span. Take checks the bounds
 * and advances the cursor, after which the readers look back from the new offset. Wider numbers
 * are built from narrower reads, low half first.
 */
#include "platform/bytes/ByteReader.h"

namespace plat {

bool ByteReader::Fail() {
  failed_ = true;
  return false;
}

bool ByteReader::Take(size_t count) {
  // offset_ never exceeds the size, so this subtraction cannot wrap, whereas offset_ + count could
  // for a huge count.
  if (failed_ || count > bytes_.size() - offset_) return Fail();
  offset_ += count;
  return true;
}

uint8_t ByteReader::ReadU8() { return Take(1) ? bytes_[offset_ - 1] : 0; }

uint16_t ByteReader::ReadU16() {
  if (!Take(2)) return 0;
  return static_cast<uint16_t>(bytes_[offset_ - 2] | bytes_[offset_ - 1] << 8);
}

uint32_t ByteReader::ReadU32() {
  const uint32_t low = ReadU16();
  const uint32_t high = ReadU16();
  return failed_ ? 0 : low | high << 16;
}

uint64_t ByteReader::ReadU64() {
  const uint64_t low = ReadU32();
  const uint64_t high = ReadU32();
  return failed_ ? 0 : low | high << 32;
}

std::span<const uint8_t> ByteReader::ReadBytes(size_t count) {
  if (!Take(count)) return {};
  return bytes_.subspan(offset_ - count, count);
}

std::u16string ByteReader::ReadUtf16(size_t count) {
  // Checked before the string is allocated, so a huge count from bad input costs no memory.
  if (count > Remaining() / 2) {
    Fail();
    return {};
  }
  std::u16string text(count, u'\0');
  for (char16_t& unit : text) unit = static_cast<char16_t>(ReadU16());
  return text;
}

std::optional<std::u16string> ByteReader::ReadTerminatedUtf16() {
  std::u16string text;
  while (!failed_) {
    const char16_t unit = ReadU16();
    if (failed_) break;
    if (unit == u'\0') return text;
    text.push_back(unit);
  }
  return std::nullopt;
}

void ByteReader::Seek(size_t offset) {
  if (failed_ || offset > bytes_.size()) {
    Fail();
    return;
  }
  offset_ = offset;
}

void ByteReader::AlignTo(size_t alignment, size_t origin) {
  if (failed_ || offset_ < origin) return;
  const size_t misalignment = (offset_ - origin) % alignment;
  if (misalignment == 0) return;
  const size_t padding = alignment - misalignment;
  // With alignment 4 and origin 0, offset 6 moves to 8, or to 7 when only 7 bytes exist; stopping
  // short is not a failure.
  offset_ = padding > bytes_.size() - offset_ ? bytes_.size() : offset_ + padding;
}

}  // namespace plat
