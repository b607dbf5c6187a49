/*
 * Turns character codes into glyph numbers, and glyphs into their vertical forms, straight from
 * the bytes of a font's cmap, mort and GSUB tables. FindCmapSubtable picks a subtable and reports
 * its format and offset, which the caller hands to the lookup for that format. Nothing is kept
 * between calls apart from a budget the caller passes in. Offsets found in the font are followed
 * through Read16 and Read32, whose result is empty past the end and must be tested; the mort path
 * checks sizes up front instead.
 */
#include "writers/fonts/TrueTypeCmap.h"

#include <array>
#include <optional>
#include <unordered_set>

#include "writers/fonts/TrueTypeTables.h"

namespace ttf {
namespace {

constexpr uint16_t kMicrosoftPlatform = 3;

// Encoding ids under platform 3, where 0 is symbol and 1 is Unicode. The far-east lists name their
// own character set first and fall back to Unicode. No list may be empty, since FindCmapSubtable
// takes the front.
constexpr std::array<uint16_t, 1> kSymbolIds = {0};
constexpr std::array<uint16_t, 2> kShiftJisIds = {2, 1};
constexpr std::array<uint16_t, 2> kChineseIds = {3, 1};
constexpr std::array<uint16_t, 2> kKoreanIds = {5, 1};
constexpr std::array<uint16_t, 2> kJohabIds = {6, 1};
constexpr std::array<uint16_t, 2> kBig5Ids = {4, 1};
constexpr std::array<uint16_t, 1> kUnicodeIds = {1};

// A big-endian 16-bit value at `at`, when the bytes hold it.
std::optional<uint16_t> Read16(TableBytes bytes, uint64_t at) {
  // The position is 64-bit, so adding to a 32-bit offset from the font cannot wrap; in 10 bytes, 8
  // is the last position that can be read.
  if (at + 2 > bytes.size()) return std::nullopt;
  return BigEndian16(bytes.data() + at);
}

std::optional<uint32_t> Read32(TableBytes bytes, uint64_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  return BigEndian32(bytes.data() + at);
}

// Where an id stands in the preference list; past the end when it is not listed.
size_t Rank(std::span<const uint16_t> preferred, uint16_t id) {
  size_t rank = 0;
  while (rank < preferred.size() && preferred[rank] != id) ++rank;
  return rank;
}

// The glyph an id-range entry gives: 0 stays 0, another value is moved by the delta.
uint16_t RangeEntryGlyph(TableBytes bytes, uint64_t entryAt, uint16_t delta) {
  const std::optional<uint16_t> entry = Read16(bytes, entryAt);
  if (!entry || *entry == 0) return 0;
  // The sum wraps at 16 bits, which lets a delta work as a negative number: entry 5 with delta
  // 0xFFFE gives 3.
  return static_cast<uint16_t>(*entry + delta);
}

// A GSUB lookup may take this many steps for each byte of the table, and this many more.
constexpr uint64_t kGsubStepsPerByte = 2;
constexpr uint64_t kGsubFloorSteps = 256;

// The index of the glyph in a coverage table, when it is covered; a step for each entry.
std::optional<uint32_t> CoverageIndex(TableBytes gsub, uint64_t at, uint16_t glyph, plat::WorkBudget& budget) {
  const std::optional<uint16_t> format = Read16(gsub, at);
  const std::optional<uint16_t> count = Read16(gsub, at + 2);
  if (!format || !count) return std::nullopt;
  // The scan is linear and does not rely on the entries being sorted. An empty result means not
  // covered, damaged or out of budget, and the caller cannot tell which.
  for (uint32_t i = 0; i < *count; ++i) {
    if (!budget.Spend()) return std::nullopt;
    if (*format == 1) {
      const std::optional<uint16_t> covered = Read16(gsub, at + 4 + 2ull * i);
      if (!covered) return std::nullopt;
      if (*covered == glyph) return i;
    } else if (*format == 2) {
      const uint64_t range = at + 4 + 6ull * i;
      const std::optional<uint16_t> start = Read16(gsub, range);
      const std::optional<uint16_t> end = Read16(gsub, range + 2);
      const std::optional<uint16_t> first = Read16(gsub, range + 4);
      if (!start || !end || !first) return std::nullopt;
      // Ranges share one running index: glyph 103 in the range 100 to 109 whose first index is 20
      // gets index 23.
      if (glyph >= *start && glyph <= *end) return *first + static_cast<uint32_t>(glyph - *start);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The substitute of a single-substitution subtable, when it covers the glyph.
std::optional<uint16_t> SingleSubstitute(TableBytes gsub, uint64_t at, uint16_t glyph, plat::WorkBudget& budget) {
  const std::optional<uint16_t> format = Read16(gsub, at);
  const std::optional<uint16_t> coverage = Read16(gsub, at + 2);
  if (!format || !coverage) return std::nullopt;
  const std::optional<uint32_t> index = CoverageIndex(gsub, at + *coverage, glyph, budget);
  if (!index) return std::nullopt;
  if (*format == 1) {
    const std::optional<uint16_t> delta = Read16(gsub, at + 4);
    if (!delta) return std::nullopt;
    return static_cast<uint16_t>(glyph + *delta);
  }
  if (*format != 2) return std::nullopt;
  const std::optional<uint16_t> count = Read16(gsub, at + 4);
  if (!count || *index >= *count) return std::nullopt;
  // Format 2 lists one substitute per coverage index, so index 23 is read at byte 6 + 46 = 52 of
  // the subtable.
  return Read16(gsub, at + 6 + 2ull * *index);
}

// The lookup indices of the first feature tagged 'vert', as offsets of the index list.
std::optional<uint64_t> VerticalFeature(TableBytes gsub, uint16_t& lookupCount) {
  const std::optional<uint16_t> featureList = Read16(gsub, 6);
  if (!featureList) return std::nullopt;
  const std::optional<uint16_t> features = Read16(gsub, *featureList);
  if (!features) return std::nullopt;
  constexpr uint8_t kVert[4] = {'v', 'e', 'r', 't'};
  for (uint32_t i = 0; i < *features; ++i) {
    const uint64_t record = *featureList + 2ull + 6ull * i;
    const std::optional<uint32_t> tag = Read32(gsub, record);
    const std::optional<uint16_t> offset = Read16(gsub, record + 4);
    if (!tag || !offset) return std::nullopt;
    // Read32 gives the tag in big-endian order, so it is compared with BigEndian32; PackTag would
    // give the bytes reversed.
    if (*tag != BigEndian32(kVert)) continue;
    const uint64_t feature = *featureList + static_cast<uint64_t>(*offset);
    const std::optional<uint16_t> count = Read16(gsub, feature + 2);
    if (!count) return std::nullopt;
    lookupCount = *count;
    return feature + 4;
  }
  return std::nullopt;
}

// The fixed header a usable mort table starts with; the bytes not listed are not checked.
struct MortRun {
  uint8_t at;
  std::array<uint8_t, 12> bytes;
  uint8_t length;
};
constexpr std::array<MortRun, 9> kMortHeader = {{
    {0, {0x00, 0x01, 0x00, 0x00}, 4},
    {4, {0x00, 0x00, 0x00, 0x01}, 4},
    {8, {0x00, 0x00, 0x00, 0x01}, 4},
    {16, {0x00, 0x03, 0x00, 0x01}, 4},
    {20, {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, 12},
    {32, {0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}, 12},
    {44, {0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 12},
    {58, {0x80, 0x04, 0x00, 0x00, 0x00, 0x01}, 6},
    {64, {0x00, 0x06, 0x00, 0x04}, 4},
}};
// One byte more than the fixed part. Once this size is checked, the header runs (up to byte 67)
// and the pair count at 68 can be read without further checks.
constexpr size_t kMortMinimum = 77;
constexpr size_t kMortPairs = 76;

}  // namespace

std::span<const uint16_t> PreferredEncodings(int32_t encoding) {
  switch (encoding) {
    case 3: return kSymbolIds;
    case 17: return kShiftJisIds;
    case 18:
    case 19: return kChineseIds;
    case 20:
    case 21: return kKoreanIds;
    case 22: return kJohabIds;
    case 23: return kBig5Ids;
    default: return kUnicodeIds;
  }
}

CmapChoice FindCmapSubtable(TableBytes cmap, int32_t encoding) {
  const std::span<const uint16_t> preferred = PreferredEncodings(encoding);
  CmapChoice choice;
  const std::optional<uint16_t> count = Read16(cmap, 2);
  if (!count) return choice;
  for (uint32_t i = 0; i < *count; ++i) {
    const uint64_t record = 4 + 8ull * i;
    const std::optional<uint16_t> platform = Read16(cmap, record);
    const std::optional<uint16_t> id = Read16(cmap, record + 2);
    const std::optional<uint32_t> offset = Read32(cmap, record + 4);
    // A record cut off by the end of the table ends the search but keeps the choice made so far.
    if (!platform || !id || !offset) break;
    if (*platform != kMicrosoftPlatform) continue;
    // Before a choice exists, even an unlisted id is taken; afterwards only a strictly better rank
    // replaces it. For encoding 17, id 1 (rank 1) gives way to id 2 (rank 0), while an unlisted id
    // such as 10 ranks 2, behind both.
    if (choice.found != 0 && Rank(preferred, *id) >= Rank(preferred, choice.encodingId)) continue;
    const std::optional<uint16_t> format = Read16(cmap, *offset);
    if (!format) continue;
    choice = {1, *format, *offset, *platform, *id};
    if (*id == preferred.front()) break;
  }
  return choice;
}

// The first segment whose end reaches the code; the last segment ends with 0xFFFF.
uint16_t CmapFormat4Lookup(TableBytes cmap, uint32_t offset, uint16_t code) {
  const std::optional<uint16_t> segCountX2 = Read16(cmap, offset + 6ull);
  if (!segCountX2 || *segCountX2 == 0) return 0;
  // Four parallel arrays, with 2 reserved bytes after the first. For three segments segCountX2 is
  // 6, so they start at 14, 22, 28 and 34 from the subtable's offset.
  const uint64_t ends = offset + 14ull;
  const uint64_t starts = ends + *segCountX2 + 2;
  const uint64_t deltas = starts + *segCountX2;
  const uint64_t rangeOffsets = deltas + *segCountX2;
  for (uint32_t segment = 0; segment < *segCountX2 / 2u; ++segment) {
    const std::optional<uint16_t> end = Read16(cmap, ends + 2ull * segment);
    if (!end) return 0;
    if (*end < code) continue;
    const std::optional<uint16_t> start = Read16(cmap, starts + 2ull * segment);
    const std::optional<uint16_t> delta = Read16(cmap, deltas + 2ull * segment);
    const uint64_t rangeOffsetAt = rangeOffsets + 2ull * segment;
    const std::optional<uint16_t> rangeOffset = Read16(cmap, rangeOffsetAt);
    if (!start || !delta || !rangeOffset || code < *start) return 0;
    if (*rangeOffset == 0) return static_cast<uint16_t>(code + *delta);
    // The range offset counts from its own place in the table, which is why rangeOffsetAt is kept.
    // With that place at 34, offset 4 and a code 3 past the start, the entry is at 34 + 4 + 6 =
    // 44.
    return RangeEntryGlyph(cmap, rangeOffsetAt + *rangeOffset + 2ull * (code - *start), *delta);
  }
  return 0;
}

uint16_t CmapFormat2Lookup(TableBytes cmap, uint32_t offset, uint16_t code) {
  const uint64_t keys = offset + 6ull;
  const std::optional<uint16_t> key = Read16(cmap, keys + 2ull * (code >> 8));
  if (!key) return 0;
  // The high byte picks a key, and key 0 marks a single-byte code. Code 0x8140 looks up 0x40 when
  // the key for 0x81 is nonzero, and 0x81 itself when it is 0. A code below 256 reads the first
  // key and looks up its own value.
  const uint8_t byte = (*key != 0 || code < 256) ? static_cast<uint8_t>(code) : static_cast<uint8_t>(code >> 8);
  // The 256 keys take 512 bytes, and a key is already the byte offset of its subheader.
  const uint64_t subHeader = keys + 512 + *key;
  const std::optional<uint16_t> firstCode = Read16(cmap, subHeader);
  const std::optional<uint16_t> entryCount = Read16(cmap, subHeader + 2);
  const std::optional<uint16_t> delta = Read16(cmap, subHeader + 4);
  const std::optional<uint16_t> rangeOffset = Read16(cmap, subHeader + 6);
  if (!firstCode || !entryCount || !delta || !rangeOffset) return 0;
  const int32_t d = static_cast<int32_t>(byte) - *firstCode;
  if (d < 0 || d >= *entryCount) return 0;
  return RangeEntryGlyph(cmap, subHeader + 6 + *rangeOffset + 2ull * static_cast<uint32_t>(d), *delta);
}

uint16_t MortVerticalGlyph(TableBytes mort, uint16_t glyph) {
  if (mort.size() < kMortMinimum) return glyph;
  for (const MortRun& run : kMortHeader) {
    for (uint8_t i = 0; i < run.length; ++i) {
      if (mort[run.at + i] != run.bytes[i]) return glyph;
    }
  }
  const uint16_t pairs = BigEndian16(mort.data() + 68);
  // All pairs must fit before the first is read, so the loop needs no checks: 10 pairs need 76 +
  // 40 = 116 bytes.
  if (kMortPairs + 4ull * pairs > mort.size()) return glyph;
  for (uint32_t i = 0; i < pairs; ++i) {
    const uint8_t* pair = mort.data() + kMortPairs + 4ull * i;
    if (BigEndian16(pair) == glyph) return BigEndian16(pair + 2);
  }
  return glyph;
}

uint16_t GsubVerticalGlyph(TableBytes gsub, uint16_t glyph) {
  plat::WorkBudget budget(gsub.size(), kGsubStepsPerByte, kGsubFloorSteps);
  return GsubVerticalGlyph(gsub, glyph, budget);
}

// A lookup or subtable named again answers as it did: each is visited once.
uint16_t GsubVerticalGlyph(TableBytes gsub, uint16_t glyph, plat::WorkBudget& budget) {
  // Ten bytes hold the version and the offsets of the feature list (at 6) and the lookup list (at
  // 8).
  if (gsub.size() <= 9) return glyph;
  const uint32_t version = BigEndian32(gsub.data());
  if (version != 0x00010000 && version != 0x00001000) return glyph;
  uint16_t lookupIndices = 0;
  const std::optional<uint64_t> indices = VerticalFeature(gsub, lookupIndices);
  const std::optional<uint16_t> lookupList = Read16(gsub, 8);
  if (!indices || !lookupList) return glyph;
  const std::optional<uint16_t> lookupCount = Read16(gsub, *lookupList);
  if (!lookupCount) return glyph;
  std::unordered_set<uint16_t> lookupsSeen;
  // Keyed by position in GSUB, because different lookups can point to the same subtable.
  std::unordered_set<uint64_t> subtablesSeen;
  for (uint32_t i = 0; i < lookupIndices; ++i) {
    if (!budget.Spend()) return glyph;
    const std::optional<uint16_t> index = Read16(gsub, *indices + 2ull * i);
    if (!index || *index >= *lookupCount) return glyph;
    if (!lookupsSeen.insert(*index).second) continue;
    const std::optional<uint16_t> lookupOffset = Read16(gsub, *lookupList + 2ull + 2ull * *index);
    if (!lookupOffset) return glyph;
    const uint64_t lookup = *lookupList + static_cast<uint64_t>(*lookupOffset);
    const std::optional<uint16_t> type = Read16(gsub, lookup);
    const std::optional<uint16_t> subtables = Read16(gsub, lookup + 4);
    // Lookup type 1 is single substitution. Another type ends the whole search rather than being
    // skipped.
    if (!type || *type != 1 || !subtables) return glyph;
    for (uint32_t s = 0; s < *subtables; ++s) {
      if (!budget.Spend()) return glyph;
      const std::optional<uint16_t> subtable = Read16(gsub, lookup + 6 + 2ull * s);
      if (!subtable) return glyph;
      if (!subtablesSeen.insert(lookup + *subtable).second) continue;
      // The first subtable that gives a substitute decides; the result is not passed on to later
      // lookups.
      if (const std::optional<uint16_t> substitute = SingleSubstitute(gsub, lookup + *subtable, glyph, budget)) {
        return *substitute;
      }
    }
  }
  return glyph;
}

}  // namespace ttf
