// Arbitrary bytes as the segment part of a font's character map: the first two bytes are
// the character asked about, the rest the table. The answer never reads outside the
// table, and for a table whose end codes rise it is the answer of a plain walk over the
// segments, whatever search values the table carries.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "FuzzSupport.h"
#include "ui/utilities/CmapCoverage.h"

namespace {

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// -1 when the end codes do not rise or the table is too short; else the plain answer (0
// for an odd segment count times 2).
int WalkedAnswer(uint16_t code, std::span<const uint8_t> table) {
  if (table.size() < 10) return -1;
  if (Word(table, 2) % 2 != 0) return 0;  // no table of whole segments
  const size_t segments = Word(table, 2) / 2;
  if (table.size() < 12 + 4 * segments) return -1;
  for (size_t i = 1; i < segments; ++i) {
    if (Word(table, 10 + 2 * i) <= Word(table, 8 + 2 * i)) return -1;
  }
  for (size_t i = 0; i < segments; ++i) {
    if (Word(table, 10 + 2 * i) >= code) return Word(table, 12 + 2 * segments + 2 * i) <= code ? 1 : 0;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint16_t code = Word(input, 0);
  const std::span<const uint8_t> table = input.subspan(2);
  const int answer = CmapCoversChar(code, table);
  const int walked = WalkedAnswer(code, table);
  if (walked >= 0 && answer != walked) fuzz::Report("the search answers otherwise than the walk");
  return 0;
}
