#include "platform/bytes/ByteWriter.h"

namespace plat {

void ByteWriter::WriteU32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::WriteBytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

void ByteWriter::WriteUtf16(std::u16string_view text) {
  for (char16_t unit : text) {
    out_.push_back(static_cast<uint8_t>(unit & 0xFF));
    out_.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

}  // namespace plat
