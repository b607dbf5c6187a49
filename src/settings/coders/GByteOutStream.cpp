/*
 * Writes at a position that never lies beyond the bytes held, so seeking cannot leave a gap. Once
 * a seek or write fails, later writes are refused.
 */
#include "settings/coders/GByteOutStream.h"

#include <algorithm>

// The room is taken from the member, as the parameter has already been moved from.
GByteOutStream::GByteOutStream(std::vector<uint8_t> fixedBuffer)
    : bytes_(std::move(fixedBuffer)), room_(bytes_.size()) {}

bool GByteOutStream::Seek(size_t offset) {
  if (offset > bytes_.size()) {
    failed_ = true;
    return false;
  }
  position_ = offset;
  return true;
}

bool GByteOutStream::Write(std::span<const uint8_t> bytes) {
  if (failed_ || bytes.size() > room_ - position_) {
    failed_ = true;
    return false;
  }
  const size_t end = position_ + bytes.size();
  if (position_ == bytes_.size()) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  } else {
    // A write may overwrite the tail and extend it: 5 bytes at position 2 of 4 give 7.
    if (end > bytes_.size()) bytes_.resize(end);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  }
  position_ = end;
  return true;
}

bool GByteOutStream::PutByte(uint8_t value) { return Write(std::span<const uint8_t>(&value, 1)); }
