/*
 * Maps a character set byte or a selection string to a symbol-set code by a linear search in one
 * of two constant tables. A selection is first cut down to its designation and packed into one
 * number that serves as the key. An unlisted character set falls back to 210, an unlisted
 * designation to 0.
 */
#include "ui/controls/fontdimms/FontSymbolSets.h"

#include <cstddef>

namespace fontdimms {
namespace {

struct SymbolSetCodeRow {
  uint32_t key;
  uint16_t code;
};

constexpr SymbolSetCodeRow kCharSetCodes[] = {
    {2, 5},     {128, 202}, {129, 205}, {130, 216}, {134, 204}, {136, 206}, {161, 211},
    {162, 212}, {177, 213}, {178, 214}, {186, 215}, {204, 209}, {222, 201}, {238, 208},
};
constexpr uint16_t kOtherCharSet = 210;

constexpr SymbolSetCodeRow kDesignationCodes[] = {
    {244, 212}, {357, 208}, {359, 211}, {360, 213}, {370, 209}, {374, 214}, {524, 7},
    {643, 203}, {648, 216}, {654, 207}, {660, 206}, {680, 205}, {683, 202}, {684, 215},
    {685, 5},   {692, 201}, {693, 210}, {707, 204}, {18604, 6}, {18668, 8},
};

// A designation's number is at most five digits: anything longer names no symbol set, and
// the bound keeps the arithmetic far from overflow.
constexpr size_t kMaxDesignationDigits = 5;

uint16_t LookUpSymbolSetCode(const SymbolSetCodeRow* rows, size_t count, uint32_t key, uint16_t otherwise) {
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].key == key) return rows[i].code;
  }
  return otherwise;
}

}  // namespace

uint16_t FontSymbolSets::CodeOfCharSet(uint8_t charSet) {
  return LookUpSymbolSetCode(kCharSetCodes, std::size(kCharSetCodes), charSet, kOtherCharSet);
}

uint16_t FontSymbolSets::CodeOfSelection(std::string_view selection, bool xlReference) {
  const size_t skip = xlReference ? 1 : 2;
  if (selection.size() <= skip) return 0;
  std::string_view designation = selection.substr(skip);
  // A selection without the terminator is accepted, and the rest of the string is then the
  // designation.
  const size_t end = designation.find(xlReference ? '!' : '\x1b');
  if (end != std::string_view::npos) designation = designation.substr(0, end);
  if (designation.empty()) return 0;
  uint32_t number = 0;
  size_t digits = 0;
  while (digits < designation.size() && designation[digits] >= '0' && designation[digits] <= '9') {
    // Reached at a sixth digit, so five digits still pass and the largest key is 99999 x 32 + 255.
    if (digits == kMaxDesignationDigits) return 0;
    number = number * 10 + static_cast<uint32_t>(designation[digits] - '0');
    ++digits;
  }
  const auto last = static_cast<uint8_t>(designation.back());
  // For "19U" the number is 19 and 'U' is 85, so the key is 19 x 32 + 85 = 693 and the code 210.
  // Characters between the digits and the last one do not affect the key.
  return LookUpSymbolSetCode(kDesignationCodes, std::size(kDesignationCodes), number * 32 + last, 0);
}

}  // namespace fontdimms
