/*
 * Builds the two lookup tables at compile time from lists of accepted code ranges and answers
 * queries against them. A code is stored at its own index, so one read gives both the verdict and
 * the byte to write.
 */
#include "writers/pclxl/XLTables.h"

#include <array>
#include <initializer_list>

namespace xl {
namespace {

struct Range {
  uint8_t first;
  uint8_t last;
};

// A 256-entry table holding each code of the ranges at its own index, 0 elsewhere.
constexpr std::array<uint8_t, 256> BuildTable(std::initializer_list<Range> ranges) {
  std::array<uint8_t, 256> table{};
  for (const Range& range : ranges) {
    // code is wider than the range ends, so a range ending at 255 would still finish; a uint8_t
    // counter would wrap to 0.
    for (unsigned code = range.first; code <= range.last; ++code) table[code] = static_cast<uint8_t>(code);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kOperatorTable =
    BuildTable({{0x41, 0x44}, {0x46, 0x4C}, {0x4F, 0x56}, {0x58, 0x58}, {0x5B, 0x82}, {0x84, 0x86}, {0x91, 0x99},
                {0x9B, 0x9B}, {0x9D, 0xA3}, {0xA8, 0xAA}, {0xB0, 0xB6}, {0xB8, 0xB9}, {0xBF, 0xBF}});

constexpr std::array<uint8_t, 256> kAttributeTable =
    BuildTable({{1, 45}, {47, 54}, {65, 84}, {97, 105}, {107, 115}, {120, 120}, {129, 130}, {134, 134},
                {136, 141}, {143, 143}, {145, 173}, {175, 177}});

}  // namespace

// The bound test keeps larger numbers from indexing past the table; 300 gives 0.
uint8_t OperatorTableEntry(uint32_t number) { return number < kOperatorTable.size() ? kOperatorTable[number] : 0; }

uint8_t AttributeTableEntry(uint32_t id) { return id < kAttributeTable.size() ? kAttributeTable[id] : 0; }

}  // namespace xl
