/*
 * Reads a font data file held in memory and turns its entries into device font descriptions.
 * ReadEntries follows a table of offsets from the header and has EntryAt decode each font with its
 * name and data texts. Describe then maps the file's own codes for symbol sets, format and family
 * to the system's numbers, and uses the font set's index to choose the storage code. Nothing is
 * kept between calls.
 */
#include "driver/fonts/FontDataFormat.h"

#include <algorithm>
#include <optional>

#include "driver/FontSetStates.h"
#include "platform/bytes/ByteReader.h"

namespace driver {
namespace {

constexpr size_t kLengthOffset = 4;
constexpr size_t kStampOffset = 8;
constexpr size_t kCountOffset = 28;
constexpr size_t kFirstEntryOffset = 32;
constexpr int kSetCount = FontSetStates::kSetCount;
constexpr int kFirstDimmSet = FontSetStates::kFirstDimmSet;
// Indexed by font set in step with kStorageCodes: set 4 has list 418 and storage code 3.
constexpr int32_t kFontListIds[kSetCount] = {416, 417, 420, 421, 418, 419, 422, 423, 428, 429};
constexpr int32_t kStorageCodes[kSetCount] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
constexpr int32_t kTrueTypeOnDimm = 7;
constexpr uint16_t kBoldWeight = 700;

// The encoding that stands for "several symbol sets", given as the primary one when a
// font has more than one of them.
constexpr int32_t kManySymbolSets = 16;
constexpr uint16_t kFileCodeOfManySymbolSets = 207;
constexpr int32_t kSymbolSetOfRoman8 = 3;

struct SymbolSetCode {
  uint16_t fileCode;
  int32_t encoding;
};

// Several file codes may share one encoding, as 101, 102, 106, 107 and 210 all give 4, so the
// mapping cannot be turned back.
constexpr SymbolSetCode kSymbolSetCodes[] = {
    {5, 3},    {6, 53},   {7, 55},   {8, 54},   {51, 9},   {52, 9},   {53, 9},   {54, 9},   {58, 9},
    {214, 9},  {55, 7},   {153, 7},  {211, 7},  {56, 12},  {215, 12}, {57, 8},   {213, 8},  {101, 4},
    {102, 4},  {106, 4},  {107, 4},  {210, 4},  {103, 5},  {208, 5},  {105, 6},  {152, 6},  {212, 6},
    {108, 14}, {151, 14}, {209, 14}, {201, 15}, {202, 17}, {203, 18}, {204, 19}, {205, 21}, {206, 23},
    {207, 16}, {216, 22}, {217, 20},
};

bool IsSet(int set) { return set >= 0 && set < kSetCount; }

// The NUL-terminated text of `length` bytes (its NUL counted) at `offset`; nothing when
// the bytes do not hold it.
std::optional<std::string> TextAt(std::span<const uint8_t> file, size_t offset, size_t length) {
  // The length is compared with what remains, so the sum of offset and length cannot overflow. In
  // a file of 100 bytes, offset 90 allows a length of 10 but not 11.
  if (offset > file.size() || length > file.size() - offset) return std::nullopt;
  const auto text = file.subspan(offset, length);
  const auto end = std::find(text.begin(), text.end(), uint8_t{0});
  return std::string(text.begin(), end);
}

// The entry at `offset`; nothing when it cannot be read whole, an empty symbol-set list
// when it is no font.
std::optional<FontDataEntry> EntryAt(std::span<const uint8_t> file, size_t offset) {
  if (offset > file.size()) return std::nullopt;
  plat::ByteReader reader(file.subspan(offset));
  FontDataEntry entry;
  reader.Skip(4);
  const uint16_t nameLength = reader.ReadU16();
  const uint32_t nameOffset = reader.ReadU32();
  const uint16_t dataLength = reader.ReadU16();
  const uint32_t dataOffset = reader.ReadU32();
  entry.weight = reader.ReadU16();
  entry.italic = reader.ReadU16();
  entry.pitchAndFamily = reader.ReadU8();
  entry.formatAndHidden = reader.ReadU8();
  entry.fontValue = reader.ReadU16();
  const uint16_t symbolSetCount = reader.ReadU16();
  if (reader.Failed()) return std::nullopt;
  // Returned with an empty symbol-set list, which makes ReadEntries pass over this entry and go
  // on; nullopt would end the reading.
  if (symbolSetCount > FontDataEntry::kMaxSymbolSets) return entry;
  for (uint16_t i = 0; i < symbolSetCount; ++i) entry.symbolSets.push_back(reader.ReadU16());
  // The list takes at least one 16-bit place, so an entry without symbol sets needs 28 bytes, the
  // same as one with a single set.
  if (symbolSetCount == 0) reader.Skip(2);
  // Text offsets count from the start of the entry, not of the file: an entry at 200 with name
  // offset 40 has its name at 240.
  std::optional<std::string> name = TextAt(file, offset + nameOffset, nameLength);
  std::optional<std::string> data = TextAt(file, offset + dataOffset, dataLength);
  if (reader.Failed() || !name || !data) return std::nullopt;
  entry.name = *std::move(name);
  entry.data = *std::move(data);
  return entry;
}

// The mapped symbol sets in file order, with the "several symbol sets" code appended when
// it is the primary one and no set of the file is coded so; the primary one through
// `primary`.
std::vector<int32_t> SymbolSetsOf(const FontDataEntry& entry, int32_t& primary) {
  std::vector<int32_t> encodings;
  for (uint16_t code : entry.symbolSets) encodings.push_back(FontDataFormat::EncodingOf(code));
  // Only the second set is tested for Roman-8. File codes 101 and 5 map to 4 and 3 and keep 4 as
  // primary; 101 and 57 map to 4 and 8, so the primary becomes 16 and the list 4, 8, 16.
  if (encodings.size() == 1 || (encodings.size() > 1 && encodings[1] == kSymbolSetOfRoman8)) {
    primary = encodings.front();
    return encodings;
  }
  primary = kManySymbolSets;
  const auto& codes = entry.symbolSets;
  // File code 207 already maps to 16, so appending here would list it twice.
  if (std::find(codes.begin(), codes.end(), kFileCodeOfManySymbolSets) == codes.end()) {
    encodings.push_back(kManySymbolSets);
  }
  return encodings;
}

// The font format of the file (2, 3 or 4) as the system numbers it; 0 for any other.
int32_t FormatOf(const FontDataEntry& entry) {
  // The top bit is masked off before the choice: 0x83 counts as 3 and gives format 2.
  switch (entry.formatAndHidden & 0x7F) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 5;
    default: return 0;
  }
}

int32_t FamilyOf(const FontDataEntry& entry) {
  // The family sits in the high four bits: 0x22 gives 0x20, while 0x60 lies outside the range and
  // gives 0.
  const int32_t family = entry.pitchAndFamily & 0xF0;
  return family >= 0x10 && family <= 0x50 ? family : 0;
}

}  // namespace

uint32_t FontDataFormat::LoadedLength(std::span<const uint8_t> file) {
  plat::ByteReader reader(file);
  reader.Skip(kLengthOffset);
  return reader.ReadU32();
}

uint32_t FontDataFormat::Stamp(std::span<const uint8_t> file) {
  plat::ByteReader reader(file);
  reader.Skip(kStampOffset);
  return reader.ReadU32();
}

std::vector<FontDataEntry> FontDataFormat::ReadEntries(std::span<const uint8_t> file) {
  std::vector<FontDataEntry> entries;
  plat::ByteReader header(file);
  header.Skip(kCountOffset);
  const uint32_t count = header.ReadU32();
  header.Seek(kFirstEntryOffset);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = header.ReadU32();
    // A count larger than the table ends here once the offsets run out.
    if (header.Failed()) break;
    std::optional<FontDataEntry> entry = EntryAt(file, offset);
    // An unreadable entry ends the reading, but the fonts found before it are kept.
    if (!entry) break;
    if (!entry->symbolSets.empty()) entries.push_back(*std::move(entry));
  }
  return entries;
}

int32_t FontDataFormat::FontListIdOf(int set) { return IsSet(set) ? kFontListIds[set] : 0; }

int32_t FontDataFormat::StorageCodeOf(int set, const FontDataEntry& entry) {
  if (!IsSet(set)) return 0;
  // TrueType fonts in the DIMM sets share one code in place of the set's own.
  return set >= kFirstDimmSet && entry.IsTrueType() ? kTrueTypeOnDimm : kStorageCodes[set];
}

int32_t FontDataFormat::EncodingOf(uint16_t fileCode) {
  for (const SymbolSetCode& code : kSymbolSetCodes) {
    if (code.fileCode == fileCode) return code.encoding;
  }
  // An unknown code answers 0, and SymbolSetsOf still keeps that 0 in its list.
  return 0;
}

GDeviceFontDescription FontDataFormat::Describe(const FontDataEntry& entry, int set) {
  GDeviceFontDescription::Fields fields;
  fields.name = OLCString(entry.name.c_str());
  fields.data = OLCString(entry.data.c_str());
  // This call also fills in the primary symbol set, so it must come before the description is
  // built from the fields.
  const std::vector<int32_t> encodings = SymbolSetsOf(entry, fields.primarySymbolSet);
  fields.weight = entry.weight;
  fields.italic = entry.italic;
  fields.family = FamilyOf(entry);
  fields.format = FormatOf(entry);
  // Depends on the format set just above: a font of unknown format counts as fixed pitch whatever
  // its pitch bit says.
  fields.fixedPitch = (entry.pitchAndFamily & 0x01) != 0 || fields.format == 0 ? 1 : 0;
  fields.fontValue = static_cast<int16_t>(entry.fontValue);
  fields.storageCode = StorageCodeOf(set, entry);
  GIntList symbolSets(GDeviceFontDescription::kSymbolSetRoom);
  for (int32_t encoding : encodings) symbolSets.Append(encoding);
  return GDeviceFontDescription(fields, symbolSets);
}

std::string FontDataFormat::StyledName(const FontDataEntry& entry) {
  std::string name = entry.name;
  // The bold mark comes before the italic one: weight 700 with italic set turns Name into Name -Bd
  // -It.
  if (entry.weight >= kBoldWeight) name += " -Bd";
  if (entry.italic != 0) name += " -It";
  return name;
}

}  // namespace driver
