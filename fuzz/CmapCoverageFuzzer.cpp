// Arbitrary bytes as the segment part of a font's character map: the first two bytes are
// the character asked about, the rest the table. The answer never reads outside the
// table, and for a table whose end codes rise it is the answer of a plain walk over the
// segments, whatever search values the table carries. A job's text made of that character
// and the table's own segment bounds is then made safe for the panel font with the table,
// as a job name is: the characters the table covers stay, the others become the
// replacement, a text of replacements only becomes the upper-case default, all cut to the
// panel's length.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "ui/utilities/CmapCoverage.h"
#include "winnt40/GJobText.h"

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

constexpr size_t kBoundsTaken = 8;

// The character, then the start and end code of each of the first segments the table
// declares, and the code just past each end: characters on both sides of its bounds.
std::u16string TextOf(uint16_t code, std::span<const uint8_t> table) {
  std::u16string text(1, static_cast<char16_t>(code));
  if (table.size() < 10) return text;
  const size_t segments = Word(table, 2) / 2;
  for (size_t i = 0; i < segments && i < kBoundsTaken; ++i) {
    const size_t end = 10 + 2 * i;
    const size_t start = end + 2 * segments + 2;
    if (start + 2 > table.size()) break;
    text.push_back(static_cast<char16_t>(Word(table, start)));
    text.push_back(static_cast<char16_t>(Word(table, end)));
    text.push_back(static_cast<char16_t>(Word(table, end) + 1));
  }
  return text;
}

OLWString LoadDefault(uint16_t id) { return OLWString(id == GJobText::kUntitledUpper ? u"UNTITLED" : u"Untitled"); }

void CheckJobText(const std::u16string& text, std::span<const uint8_t> table) {
  const OLWString made = GJobText::Sanitize(OLWString(text.data(), static_cast<uint32_t>(text.size())), table, &LoadDefault);
  std::u16string expected;
  bool anyCovered = false;
  for (char16_t c : text) {
    const bool covered = CmapCoversChar(c, table) == 1;
    anyCovered = anyCovered || covered;
    expected.push_back(covered ? c : GJobText::kReplacement);
  }
  if (!anyCovered) expected = u"UNTITLED";
  expected = expected.substr(0, GJobText::kMaxLength);
  if (std::u16string(made.Data(), made.Length()) != expected) {
    fuzz::Report("the job text does not keep exactly the characters the table covers");
  }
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
  CheckJobText(TextOf(code, table), table);
  return 0;
}
