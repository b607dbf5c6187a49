/*
 * Reads length-prefixed text and blocks and checked item counts.
 */
#include "platform/bytes/StateReader.h"

namespace plat {

std::u16string StateReader::ReadText(size_t maxUnits) {
  const uint32_t length = ReadU32();
  if (length > maxUnits) {
    Fail();
    return {};
  }
  return ReadUtf16(length);
}

std::span<const uint8_t> StateReader::ReadBlock() {
  const uint32_t length = ReadU32();
  return ReadBytes(length);
}

uint32_t StateReader::ReadCount(size_t minItemBytes) {
  const uint32_t count = ReadU32();
  // Dividing avoids an overflowing product: 10 bytes left allow at most two 4-byte items. A
  // minimum of 0 skips the check.
  if (minItemBytes != 0 && count > Remaining() / minItemBytes) {
    Fail();
    return 0;
  }
  return count;
}

}  // namespace plat
