/*
 * Copies written bytes into a caller's buffer, with count_ marking both the bytes stored and where
 * the next write lands.
 */
#include "platform/bytes/ByteSpanSink.h"

#include <algorithm>
#include <string>

namespace plat {

void ByteSpanSink::Reset(std::span<uint8_t> buffer) {
  buffer_ = buffer;
  count_ = 0;
}

bool ByteSpanSink::Write(std::span<const uint8_t> bytes) {
  // count_ stays within the buffer's size, so the subtraction cannot wrap.
  if (bytes.size() > buffer_.size() - count_) {
    return Fail(std::to_string(count_ + bytes.size()) + " bytes do not fit a buffer of " +
                std::to_string(buffer_.size()));
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<ptrdiff_t>(count_));
  count_ += bytes.size();
  return true;
}

}  // namespace plat
