#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/bytes/ByteReader.h"

namespace plat {

// Reads the framing of the kept machine's files (what StateWriter writes) on top of the
// bounded reader: counted text, length-prefixed blocks and item counts, each checked
// against the bytes left before anything is taken or allocated.
class StateReader : public ByteReader {
 public:
  using ByteReader::ByteReader;

  // A 32-bit unit count and at most maxUnits 16-bit units.
  [[nodiscard]] std::u16string ReadText(size_t maxUnits);
  // A 32-bit length and that many bytes, viewed in the input.
  [[nodiscard]] std::span<const uint8_t> ReadBlock();
  // A 32-bit count of items each at least minItemBytes long; zero (and failed) when the
  // bytes left cannot hold them.
  [[nodiscard]] uint32_t ReadCount(size_t minItemBytes);
};

}  // namespace plat
