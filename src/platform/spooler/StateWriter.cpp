/*
 * Appends each value to one byte vector in call order, splitting numbers by shifts so that the
 * result does not depend on the host's byte order.
 */
#include "platform/spooler/StateWriter.h"

namespace plat {

void StateWriter::U32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void StateWriter::Text(std::u16string_view text) {
  // Counts UTF-16 units, so a surrogate pair counts as two.
  U32(static_cast<uint32_t>(text.size()));
  for (char16_t unit : text) {
    out_.push_back(static_cast<uint8_t>(unit & 0xFF));
    out_.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

void StateWriter::Block(std::span<const uint8_t> bytes) {
  U32(static_cast<uint32_t>(bytes.size()));
  Raw(bytes);
}

void StateWriter::Raw(std::span<const uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

}  // namespace plat
