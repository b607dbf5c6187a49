/*
 * Keeps a private copy of the input and a position that never passes its end, so the subtraction
 * in Read cannot wrap and a short read returns what is left.
 */
#include "settings/coders/GByteInStream.h"

#include <algorithm>
#include <cstring>

GByteInStream::GByteInStream(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

bool GByteInStream::Seek(size_t offset) {
  if (offset > bytes_.size()) return false;
  position_ = offset;
  return true;
}

size_t GByteInStream::Read(uint8_t* out, size_t n) {
  const size_t count = std::min(n, bytes_.size() - position_);
  if (count != 0) std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return count;
}
