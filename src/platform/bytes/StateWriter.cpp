/*
 * Puts a 32-bit count before text or bytes; for text it counts units, not bytes.
 */
#include "platform/bytes/StateWriter.h"

namespace plat {

void StateWriter::WriteText(std::u16string_view text) {
  WriteU32(static_cast<uint32_t>(text.size()));
  WriteUtf16(text);
}

void StateWriter::WriteBlock(std::span<const uint8_t> bytes) {
  WriteU32(static_cast<uint32_t>(bytes.size()));
  WriteBytes(bytes);
}

}  // namespace plat
