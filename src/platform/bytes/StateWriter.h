#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bytes/ByteWriter.h"

namespace plat {

// Writes the framing of the kept machine's files: UTF-16 text as a 32-bit unit count and
// its units, and blocks as a 32-bit length and their bytes.
class StateWriter : public ByteWriter {
 public:
  void WriteText(std::u16string_view text);
  void WriteBlock(std::span<const uint8_t> bytes);
};

}  // namespace plat
