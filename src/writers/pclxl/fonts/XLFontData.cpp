/*
 * Builds the bytes of PCL XL font headers and character headers, and fills size markers in PCL
 * selection strings. A font header is an eight-byte descriptor, then tagged segments that each
 * carry a four-byte length, then an end segment. The helpers append to one shared big-endian
 * buffer, so their call order is the byte order of the header. For TrueType the tables are copied
 * from the font's file, and the request decides on the galley and vertical segments.
 */
#include "writers/pclxl/fonts/XLFontData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include "model/values/GDataBlock.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"

namespace xlfont {
namespace {

using Range = std::pair<uint16_t, uint16_t>;

constexpr uint8_t kTrueTypeTechnology = 1;
constexpr uint8_t kBitmapTechnology = 254;
constexpr uint32_t kTableDirectoryVersion = 0x00010000;
constexpr int16_t kUsualTypoDescender = -36;

const std::array<uint8_t, 18> kGalleyDoubleByte = {0x47, 0x43, 0, 0, 0, 0x0C, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0xFF, 0, 0xA5};
const std::array<uint8_t, 30> kGalleyUnicode = {0x47, 0x43, 0, 0, 0, 0x18, 0, 0, 0xFF, 0xFF, 0, 3, 0, 0x20, 0, 0x7D,
                                                0xFF, 0x65, 0x20, 0x3E, 0x20, 0x3E, 0xFF, 0x65, 0xFF, 0x61, 0xFF, 0x9F,
                                                0xFF, 0x65};
const std::array<uint8_t, 12> kGalleyNone = {0x47, 0x43, 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0};
const std::array<uint8_t, 6> kEndSegment = {0xFF, 0xFF, 0, 0, 0, 0};

const std::vector<Range> kLatinOnly = {{0x0000, 0x007F}};
const std::vector<Range> kSingleBytes = {{0x0000, 0x00FF}};
const std::vector<Range> kUnicodeHalfWidth = {{0x0000, 0x00FF}, {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
// Unicode ranges of half-width forms: of a Japanese font (set 17), a traditional Chinese
// font (set 23) and a simplified Chinese one (sets 18 and 19).
const std::vector<Range> kJapaneseUnicodeRanges = {
    {0x0000, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00B3}, {0x00B5, 0x00B5}, {0x00B7, 0x00F6}, {0x00F8, 0x00FF},
    {0x20A9, 0x20A9}, {0x2195, 0x2195}, {0x21B5, 0x21B5}, {0x22A0, 0x22A0}, {0x2550, 0x2551}, {0x2554, 0x2554},
    {0x2557, 0x2557}, {0x255A, 0x255A}, {0x255D, 0x255D}, {0x2560, 0x2560}, {0x2563, 0x2563}, {0x2566, 0x2566},
    {0x2569, 0x2569}, {0x256C, 0x256C}, {0x2591, 0x2592}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
const std::vector<Range> kTraditionalChineseUnicodeRanges = {
    {0x0000, 0x00A1}, {0x00A4, 0x00A4}, {0x00A6, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00B3}, {0x00B6, 0x00B6},
    {0x00B9, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF}, {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
const std::vector<Range> kSimplifiedChineseUnicodeRanges = {
    {0x0000, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00DF}, {0x00E2, 0x00E7}, {0x00EB, 0x00EB},
    {0x00EE, 0x00F1}, {0x00F4, 0x00F6}, {0x00F8, 0x00F8}, {0x00FB, 0x00FB}, {0x00FD, 0x00FF},
    {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};

// Composite glyph component flags.
constexpr uint16_t kArgumentsAreWords = 0x0001;
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;

// Appends numbers high byte first to a vector it only borrows, which must outlive it: Word(619)
// adds 02 6B.
class BigEndian {
 public:
  explicit BigEndian(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t v) { out_.push_back(v); }
  void Word(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }
  void Long(uint32_t v) {
    Word(static_cast<uint16_t>(v >> 16));
    Word(static_cast<uint16_t>(v));
  }
  void Bytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Tag(const char tag[2]) {
    Byte(static_cast<uint8_t>(tag[0]));
    Byte(static_cast<uint8_t>(tag[1]));
  }

 private:
  std::vector<uint8_t>& out_;
};

// The eight bytes that open both kinds of font header; the technology byte tells TrueType from
// bitmap.
void FontDescriptor(BigEndian& out, uint16_t symbolSet, uint8_t technology, uint16_t count) {
  out.Word(0);
  out.Word(symbolSet);
  out.Byte(technology);
  out.Byte(0);
  out.Word(count);
}

// Copies the table out because the block is released on return. A missing file, a zero length or a
// block without data gives an empty vector, and the smaller of the two lengths is used so that a
// short block is not read past its end.
std::vector<uint8_t> TableBytes(GFontSource& font, uint16_t index) {
  GTTFontFile* file = font.FontFile();
  std::unique_ptr<GDataBlock> block;
  const uint32_t length = file == nullptr ? 0 : file->GetTable(0, index, 1, block);
  if (length == 0 || block == nullptr || block->Data() == nullptr) return {};
  return std::vector<uint8_t>(block->Data(), block->Data() + std::min(length, block->Size()));
}

struct Table {
  const char* tag;
  uint16_t index;
  bool optional;
};
// Directory order; the data follows in the same order less gdir, which has none.
constexpr std::array<Table, 6> kDownloadedTables = {{{"cvt ", ttf::kCvt, true},
                                                      {"fpgm", ttf::kFpgm, true},
                                                      {"gdir", ttf::kGdir, false},
                                                      {"head", ttf::kHead, false},
                                                      {"maxp", ttf::kMaxp, false},
                                                      {"prep", ttf::kPrep, true}}};

// Rounds up to a multiple of four: 5 becomes 8, while 8 and 0 stay as they are.
uint32_t Padded(size_t length) { return static_cast<uint32_t>((length + 3) / 4 * 4); }

// Collects the tables first, because the directory needs their count and sizes before any data is
// written. The segment length leaves out the tag and the length field itself.
void TableSegment(BigEndian& out, GFontSource& font, uint32_t& segmentLength) {
  std::vector<std::pair<const Table*, std::vector<uint8_t>>> tables;
  for (const Table& table : kDownloadedTables) {
    // The gdir table is not read from the font; it gets a directory entry with offset and length
    // 0.
    std::vector<uint8_t> bytes = table.index == ttf::kGdir ? std::vector<uint8_t>{} : TableBytes(font, table.index);
    // Only optional tables drop out when empty. A required one keeps its entry, so the count is
    // between 3 and 6.
    if (table.optional && bytes.empty()) continue;
    tables.emplace_back(&table, std::move(bytes));
  }
  const auto count = static_cast<uint16_t>(tables.size());
  uint16_t power = 1;
  uint16_t selector = 0;
  // Finds the largest power of two not above the count, for the directory's search fields. Six
  // tables give power 4 and selector 2, so the words written are 64, 2 and 96 - 64 = 32.
  while (power * 2 <= count) {
    power = static_cast<uint16_t>(power * 2);
    ++selector;
  }
  // Offsets count from the version word: 12 bytes of directory header and 16 for each entry, so
  // with six tables the data starts at 108.
  uint32_t offset = 12 + 16u * count;
  uint32_t dataLength = 0;
  for (const auto& table : tables) dataLength += Padded(table.second.size());
  segmentLength = offset + dataLength;
  out.Tag("GT");
  out.Long(segmentLength);
  out.Long(kTableDirectoryVersion);
  out.Word(count);
  out.Word(static_cast<uint16_t>(power * 16));
  out.Word(selector);
  out.Word(static_cast<uint16_t>(count * 16 - power * 16));
  for (const auto& [table, bytes] : tables) {
    for (int i = 0; i < 4; ++i) out.Byte(static_cast<uint8_t>(table->tag[i]));
    // The checksum field of the entry; no checksum is computed.
    out.Long(0);
    out.Long(bytes.empty() ? 0 : offset);
    // The entry holds the true length, while the offset moves on by the padded one, in step with
    // the padding written below.
    out.Long(static_cast<uint32_t>(bytes.size()));
    offset += Padded(bytes.size());
  }
  for (const auto& table : tables) {
    out.Bytes(table.second);
    for (size_t i = table.second.size(); i < Padded(table.second.size()); ++i) out.Byte(0);
  }
}

// Fonts outside set 17 get the empty galley segment. A set 17 font gets the one for its download
// encoding, and no segment at all for an encoding not listed here.
void GalleySegment(BigEndian& out, int32_t characterSet, int32_t downloadEncoding) {
  if (characterSet != 17) {
    out.Bytes(kGalleyNone);
  } else if (downloadEncoding == 17 || downloadEncoding == 2) {
    out.Bytes(kGalleyDoubleByte);
  } else if (downloadEncoding == 16) {
    out.Bytes(kGalleyUnicode);
  }
}

bool IsFarEast(int32_t set) { return set >= 16 && set <= 23; }

// The ranges a vertical font leaves upright, by its character set and the type asked for.
const std::vector<Range>* VerticalExclusions(int32_t set, int32_t type) {
  const bool korean = set >= 20 && set <= 22;
  const bool chinese = set == 18 || set == 19;
  if (set == 17 && type == 17) return &kSingleBytes;
  if (set == 17 && type == 16) return &kJapaneseUnicodeRanges;
  // Fonts outside the Far East sets, and Far East fonts asked for in their own national encoding,
  // exclude only 0x00 to 0x7F. The set 17 cases must come first, since they have ranges of their
  // own.
  if (!IsFarEast(set) || (set == 23 && type == 23) || (chinese && (type == 18 || type == 19)) ||
      (korean && type >= 20 && type <= 22)) {
    return &kLatinOnly;
  }
  if (set == 23 && type == 16) return &kTraditionalChineseUnicodeRanges;
  if (chinese && type == 16) return &kSimplifiedChineseUnicodeRanges;
  if ((korean && type == 16) || set == 16) return &kUnicodeHalfWidth;
  // Null means that no VE segment is written, as for set 17 with type 2.
  return nullptr;
}

void VerticalSegments(BigEndian& out, const TrueTypeHeaderRequest& request) {
  if (const std::vector<Range>* ranges = VerticalExclusions(request.characterSet, request.requestedType)) {
    out.Tag("VE");
    // Two bytes for the range count and four for each range: 13 ranges make 54.
    out.Long(static_cast<uint32_t>(2 + 4 * ranges->size()));
    out.Word(static_cast<uint16_t>(ranges->size()));
    for (const auto& [first, last] : *ranges) {
      out.Word(first);
      out.Word(last);
    }
  }
  // The descender is sent only when it differs from -36. The cast keeps the two's complement bits,
  // so -40 goes out as FFD8.
  if (request.typoDescender != kUsualTypoDescender) {
    out.Tag("VR");
    out.Long(4);
    out.Word(0);
    out.Word(static_cast<uint16_t>(request.typoDescender));
  }
}

// Does no bounds check; the caller must make sure that at + 1 lies inside the data.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Pads the fraction to two digits, so 1205 becomes 12.05 and not 12.5.
std::string TwoDecimals(uint32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
  return text;
}

// Replaces one occurrence only and leaves the text alone when the marker is absent.
void ReplaceFirst(std::string& text, const std::string& marker, const std::string& by) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), by);
}

}  // namespace

uint16_t SymbolSetFor(int32_t encoding) {
  static constexpr std::array<std::pair<int32_t, uint16_t>, 23> kTable = {{
      {1, 1},    {2, 2},    {3, 621},  {4, 629},  {5, 293},  {6, 180},     {7, 295},     {8, 296},
      {9, 310},  {12, 620}, {14, 306}, {15, 628}, {16, 590}, {17, 619},    {18, 579},    {19, 643},
      {20, 616}, {21, 616}, {22, 584}, {23, 596}, {53, 18540}, {54, 18604}, {55, 460},
  }};
  for (const auto& [type, value] : kTable) {
    if (type == encoding) return value;
  }
  return 0;
}

TrueTypeHeader MakeTrueTypeHeader(GFontSource& font, const TrueTypeHeaderRequest& request) {
  TrueTypeHeader header;
  BigEndian out(header.bytes);
  FontDescriptor(out, request.symbolSet, kTrueTypeTechnology, request.characterCount);
  // Also fills in tableSegmentLength, which callers get along with the bytes.
  TableSegment(out, font, header.tableSegmentLength);
  GalleySegment(out, request.characterSet, request.downloadEncoding);
  if (request.vertical) VerticalSegments(out, request);
  out.Bytes(kEndSegment);
  return header;
}

std::vector<uint8_t> MakeBitmapHeader(uint16_t symbolSet, uint16_t characterCount, uint16_t xResolution,
                                      uint16_t yResolution) {
  std::vector<uint8_t> bytes;
  BigEndian out(bytes);
  FontDescriptor(out, symbolSet, kBitmapTechnology, characterCount);
  out.Tag("BR");
  out.Long(4);
  out.Word(xResolution);
  out.Word(yResolution);
  out.Bytes(kEndSegment);
  return bytes;
}

std::vector<uint8_t> TrueTypeCharacterHeader(uint32_t glyphBytes, const GlyphMetrics& metrics, uint16_t glyph,
                                             bool withVerticalMetrics) {
  std::vector<uint8_t> bytes;
  BigEndian out(bytes);
  out.Byte(1);
  out.Byte(withVerticalMetrics ? 2 : 1);
  // The length counts itself and the fields after it as well as the glyph data: 100 glyph bytes
  // give 108, or 110 with the top side bearing.
  out.Word(static_cast<uint16_t>(glyphBytes + (withVerticalMetrics ? 10 : 8)));
  out.Word(static_cast<uint16_t>(metrics.leftSideBearing));
  out.Word(metrics.advance);
  if (withVerticalMetrics) out.Word(static_cast<uint16_t>(metrics.topSideBearing));
  out.Word(glyph);
  return bytes;
}

std::vector<uint8_t> BitmapCharacterHeader(int16_t leftOffset, int16_t topOffset, uint16_t width, uint16_t height) {
  std::vector<uint8_t> bytes;
  BigEndian out(bytes);
  out.Byte(0);
  out.Byte(0);
  out.Word(static_cast<uint16_t>(leftOffset));
  out.Word(static_cast<uint16_t>(topOffset));
  out.Word(width);
  out.Word(height);
  return bytes;
}

std::vector<uint16_t> ComponentGlyphs(std::span<const uint8_t> glyph) {
  std::vector<uint16_t> components;
  // The first two bytes are the signed contour count, and its sign bit marks a composite glyph.
  // The component records start after this ten-byte glyph header.
  if (glyph.size() < 10 || (glyph[0] & 0x80) == 0) return components;
  size_t at = 10;
  // Set by hand so that the loop reads the first record; after that each record's own flags
  // decide.
  uint16_t flags = kMoreComponents;
  // Data that ends early stops the loop, and the components read up to then are returned.
  while ((flags & kMoreComponents) != 0 && at + 4 <= glyph.size()) {
    flags = Word(glyph, at);
    components.push_back(Word(glyph, at + 2));
    // A record is flags and glyph index (4 bytes), two arguments (2 or 4) and a transform of 0, 2,
    // 4 or 8 bytes. Word arguments with separate x and y scales make a step of 12.
    at += 4 + ((flags & kArgumentsAreWords) != 0 ? 4 : 2);
    if ((flags & kHasScale) != 0) at += 2;
    else if ((flags & kHasXYScale) != 0) at += 4;
    else if ((flags & kHasTwoByTwo) != 0) at += 8;
  }
  return components;
}

std::string ExpandSelectionMarkers(const std::string& selection, float characterSize, uint16_t yResolution) {
  // Zero, negative and NaN sizes all become 0, since the comparison fails for them.
  const double size = characterSize > 0 ? characterSize : 0;
  // The size is still in dots here. Capping it at 65535 keeps the product with 7200 below within
  // 32 bits.
  const auto points = static_cast<uint32_t>(static_cast<uint16_t>(std::min(size, 65535.0)));
  // Turns dots into hundredths of a point: 50 dots at 300 per inch give 1200. A zero resolution
  // gives 0 instead of a division by zero.
  const uint32_t hundredths = yResolution == 0 ? 0 : points * 7200 / yResolution;
  // Rounds to the nearest quarter point: 1224 becomes 1225, which prints as 12.25. The pitch is a
  // whole-number division, so 1200 gives 10.00 and 1225 gives 9.00.
  const auto rounded = static_cast<uint32_t>((hundredths + 12.5) / 25) * 25;
  // Sizes below an eighth of a point round to 0; their pitch is that of the smallest step.
  const std::string pitch = std::to_string(12000 / std::max<uint32_t>(rounded, 25)) + ".00";
  std::string text = selection;
  ReplaceFirst(text, "#HEIGHT", TwoDecimals(rounded));
  ReplaceFirst(text, "#PITCH", pitch);
  ReplaceFirst(text, "#WIDTH", pitch);
  return text;
}

}  // namespace xlfont
