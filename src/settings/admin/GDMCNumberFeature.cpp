/*
 * Converts decimal words to 16-bit values and back, with both range limits included; unchecked,
 * 65537 would narrow to 1.
 */
#include "settings/admin/GDMCNumberFeature.h"

std::optional<int16_t> GDMCNumberFeature::ValueOfWord(std::u16string_view word) {
  const std::optional<int64_t> number = NumberOfWord(word);
  if (!number || *number < minimum_ || *number > maximum_) return std::nullopt;
  return static_cast<int16_t>(*number);
}

std::vector<std::u16string> GDMCNumberFeature::WordsOfValue(int16_t value) { return WordOfNumber(value); }
