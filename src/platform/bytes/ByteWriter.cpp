#include "platform/bytes/ByteWriter.h"

namespace plat {

void ByteWriter::WriteU32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::WriteU64(uint64_t value) {
  WriteU32(static_cast<uint32_t>(value));
  WriteU32(static_cast<uint32_t>(value >> 32));
}

// Through raw pointers, so that even an unoptimised build copies with one block move: a
// kept machine's state is many megabytes.
void ByteWriter::WriteBytes(std::span<const uint8_t> bytes) {
  out_.insert(out_.end(), bytes.data(), bytes.data() + bytes.size());
}

void ByteWriter::WriteUtf16(std::u16string_view text) {
  for (char16_t unit : text) {
    out_.push_back(static_cast<uint8_t>(unit & 0xFF));
    out_.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

}  // namespace plat
