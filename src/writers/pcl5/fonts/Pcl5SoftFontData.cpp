/*
 * Builds the binary blocks of PCL soft fonts: font headers for TrueType and bitmap fonts and the
 * records of their characters. Fields are appended through SoftFontWriter with the high byte
 * first, and a field's place follows from what was written before it, so adding, dropping or
 * resizing one shifts all that follow. Headers with segments end in CloseHeader, which needs the
 * 64 bytes before the checksummed part in place. The functions share no state and return bytes
 * without the escapes that carry them.
 */
#include "writers/pcl5/fonts/Pcl5SoftFontData.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pcl5font {
namespace {

constexpr uint16_t kFontHeaderSize = 72;
constexpr uint16_t kBitmapHeaderSize = 68;
constexpr uint8_t kTrueTypeSpacing = 1;
constexpr uint16_t kTrueTypeSymbolSet = 513;  // 16A
constexpr uint16_t kBitmapPitch = 108;
constexpr uint8_t kTypefaceHigh = 0xF0;
constexpr uint8_t kQuality = 2;
constexpr uint8_t kTrueTypeTechnology = 1;
constexpr uint8_t kBitmapTechnology = 254;
constexpr uint8_t kBitmapUnderline = 0xF9;
constexpr uint16_t kLabelSymbolSet = 309;  // 9U
constexpr uint8_t kLabelTypeface = 0xFE;
constexpr size_t kNameBytes = 16;
constexpr size_t kChecksumStart = 64;
constexpr size_t kHeadFixedBytes = 54;
constexpr size_t kPcltFixedBytes = 18;
constexpr size_t kPanoseOffset = 32;
constexpr size_t kPanoseBytes = 10;
constexpr size_t kSingleBlockLimit = 0x8000;
constexpr size_t kFirstImageBytes = 16384;
constexpr size_t kContinuationImageBytes = 16400;
// The data size field (glyph bytes + 4) is 16 bits wide.
constexpr size_t kLargestGlyphBytes = 0xFFFF - 4;

// Does not check the range: the caller makes sure that at + 1 lies inside the bytes, as the
// minimum sizes for head and PCLT do.
uint16_t SoftFontWord(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Appends to a vector it only refers to, so the vector must outlive the writer and must not be
// written through it after being moved from.
class SoftFontWriter {
 public:
  explicit SoftFontWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t value) { out_.push_back(value); }
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value >> 8));
    Byte(static_cast<uint8_t>(value));
  }
  void Long(uint32_t value) {
    Word(static_cast<uint16_t>(value >> 16));
    Word(static_cast<uint16_t>(value));
  }
  void Bytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Tag(const char* tag, size_t length) {
    for (size_t i = 0; i < length; ++i) Byte(static_cast<uint8_t>(tag[i]));
  }
  void Name(const std::string& name) {
    // Cuts or pads the name to 16 bytes, so that the fields after it keep their places.
    for (size_t i = 0; i < kNameBytes; ++i) Byte(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  }
  void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }
  // Segment sizes are 32 bits wide in a universal header and 16 bits in the other; the caller must
  // see that the size fits.
  void SegmentSize(bool universal, uint32_t size) {
    if (universal) {
      Long(size);
    } else {
      Word(static_cast<uint16_t>(size));
    }
  }

 private:
  std::vector<uint8_t>& out_;
};

void AppendTrueTypeSegment(SoftFontWriter& out, bool universal, const char* id, std::span<const uint8_t> data) {
  out.Tag(id, 2);
  out.SegmentSize(universal, static_cast<uint32_t>(data.size()));
  out.Bytes(data);
}

void CloseHeader(std::vector<uint8_t>& block, bool universal) {
  SoftFontWriter out(block);
  // The closing segment has the id 0xFFFF and size 0. The checksum is worked out before its own
  // byte is appended, so it covers everything from byte 64 up to and including the zero byte
  // before it.
  out.Word(0xFFFF);
  out.SegmentSize(universal, 0);
  out.Byte(0);
  out.Byte(HeaderChecksum(std::span<const uint8_t>(block).subspan(kChecksumStart)));
}

// Rounds up to a multiple of 4: 54 gives 56, while 56 and 0 stay.
size_t PaddedLength(size_t length) { return (length + 3) / 4 * 4; }

}  // namespace

// The field is a signed byte, so the light weights are negative: 0xFB is -5. 400, 500 and unlisted
// weights give 0, the normal stroke.
uint8_t StrokeWeight(uint32_t weight) {
  switch (weight) {
    case 100: return 0xFB;
    case 200: return 0xFC;
    case 300: return 0xFD;
    case 600: return 1;
    case 700: return 3;
    case 800: return 4;
    case 900: return 5;
    default: return 0;
  }
}

uint16_t PointSize(int32_t sizeInDots, int32_t resolution) {
  if (resolution <= 0) return 0;
  // The extra 72 counts the size as one dot larger before the division cuts it: at 600 dpi, 100
  // dots give 7272 / 600 = 12, and 99 dots still give 12. 64 bits keep the product from
  // overflowing, and negative results become 0.
  const int64_t points = (static_cast<int64_t>(sizeInDots) * 72 + 72) / resolution;
  return static_cast<uint16_t>(std::clamp<int64_t>(points, 0, std::numeric_limits<uint16_t>::max()));
}

uint32_t TrueTypeTableChecksum(std::span<const uint8_t> table) {
  uint32_t sum = 0;
  for (size_t at = 0; at < table.size(); at += 4) {
    uint32_t word = 0;
    // Bytes missing from the last word count as 0, which matches the padding written after the
    // table: 01 02 03 04 05 sums to 0x06020304.
    for (size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < table.size() ? table[at + i] : 0u);
    sum += word;
  }
  return sum;
}

uint8_t HeaderChecksum(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  for (uint8_t byte : bytes) sum += byte;
  // Added to the sum of the bytes, the result gives 0 modulo 256: a sum of 500 gives 12, and 512
  // is 2 x 256.
  return static_cast<uint8_t>(-sum);
}

std::vector<const char*> TrueTypeDirectoryOrder() {
  return {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep", "vmtx", "vhea"};
}

// Writes a TrueType file header, one 16-byte directory entry per listed table and then the tables,
// in the order the caller gives them; nothing is sorted here.
std::vector<uint8_t> TrueTypeTableSegment(const std::vector<TrueTypeTable>& tables) {
  std::vector<const TrueTypeTable*> listed;
  for (const TrueTypeTable& table : tables) {
    // An empty table is left out, except gdir, which stays in the directory with checksum, offset
    // and length 0. The glyphs themselves travel in the character records.
    if (!table.bytes.empty() || std::string(table.tag) == "gdir") listed.push_back(&table);
  }
  const auto count = static_cast<uint16_t>(listed.size());
  uint16_t power = 1;
  uint16_t selector = 0;
  // Finds the greatest power of two not above the count, for the directory's search fields: 10
  // tables give 8 and selector 3, so the fields are 128, 3 and 160 - 128 = 32.
  while (power * 2 <= count) {
    power = static_cast<uint16_t>(power * 2);
    ++selector;
  }
  std::vector<uint8_t> segment;
  SoftFontWriter out(segment);
  out.Long(0x00010000);
  out.Word(count);
  out.Word(static_cast<uint16_t>(16 * power));
  out.Word(selector);
  out.Word(static_cast<uint16_t>(16 * count - 16 * power));
  // Offsets count from the start of the segment's data: 12 header bytes plus the directory, so
  // with 8 tables the first table lies at 140.
  uint32_t offset = 12 + 16u * count;
  for (const TrueTypeTable* table : listed) {
    out.Tag(table->tag, 4);
    const bool empty = table->bytes.empty();
    out.Long(empty ? 0 : TrueTypeTableChecksum(table->bytes));
    out.Long(empty ? 0 : offset);
    out.Long(static_cast<uint32_t>(table->bytes.size()));
    // The directory holds the true length but the offset moves by the padded one. The loop below
    // has to write the tables in the same order with the same padding, or the offsets point
    // elsewhere.
    offset += static_cast<uint32_t>(PaddedLength(table->bytes.size()));
  }
  for (const TrueTypeTable* table : listed) {
    out.Bytes(table->bytes);
    out.Zeros(PaddedLength(table->bytes.size()) - table->bytes.size());
  }
  return segment;
}

std::vector<uint8_t> MakeTrueTypeHeader(const TrueTypeHeaderInput& input) {
  const auto head = std::find_if(input.tables.begin(), input.tables.end(),
                                 [](const TrueTypeTable& table) { return std::string(table.tag) == "head"; });
  // Without a head table of at least 54 bytes there is no bounding box or unitsPerEm, and the
  // empty result tells the caller that no header was made.
  if (head == input.tables.end() || head->bytes.size() < kHeadFixedBytes) return {};
  const std::span<const uint8_t> headBytes(head->bytes);
  // A PCLT table too short for its fields is treated as absent; the pitch then comes from the
  // space's advance, and x-height and cap height are 0.
  const std::span<const uint8_t> pclt = input.pclt.size() >= kPcltFixedBytes ? std::span<const uint8_t>(input.pclt)
                                                                             : std::span<const uint8_t>();
  const std::vector<uint8_t> tableSegment = TrueTypeTableSegment(input.tables);
  // The size field of the GT segment has only 16 bits in this form, so larger tables cannot be
  // sent.
  if (!input.universal && tableSegment.size() > std::numeric_limits<uint16_t>::max()) return {};

  std::vector<uint8_t> block;
  SoftFontWriter out(block);
  out.Word(kFontHeaderSize);
  out.Byte(input.universal ? 16 : 15);
  out.Byte(input.universal ? 3 : 2);
  out.Byte(3);  // style, high byte
  out.Byte(0);
  out.Word(0);  // baseline position
  // Cell width and height are the font's bounding box, xMax - xMin and yMax - yMin. Cutting to 16
  // bits makes signed values work: 900 - 0xFF9C (-100) gives 1000.
  out.Word(static_cast<uint16_t>(SoftFontWord(headBytes, 40) - SoftFontWord(headBytes, 36)));
  out.Word(static_cast<uint16_t>(SoftFontWord(headBytes, 42) - SoftFontWord(headBytes, 38)));
  out.Byte(0);  // orientation
  out.Byte(kTrueTypeSpacing);
  out.Word(kTrueTypeSymbolSet);
  out.Word(pclt.empty() ? input.spaceAdvance : SoftFontWord(pclt, 8));
  out.Word(0);  // height
  out.Word(pclt.empty() ? 0 : SoftFontWord(pclt, 10));
  out.Byte(0);     // width type
  out.Byte(0xE0);  // style, low byte
  out.Byte(StrokeWeight(input.weight));
  out.Byte(input.typefaceLow);
  out.Byte(kTypefaceHigh);
  out.Byte(0);  // serif style
  out.Byte(kQuality);
  out.Zeros(3);  // placement, underline distance and height
  out.Word(0);   // text height
  out.Word(0);   // text width
  out.Word(0);   // first code
  out.Word(input.universal ? 0xFFFF : 255);
  out.Zeros(2);  // pitch and height extended
  out.Word(pclt.empty() ? 0 : SoftFontWord(pclt, 16));
  out.Long(0);  // font number
  out.Name(input.name);
  out.Word(SoftFontWord(headBytes, 18));  // unitsPerEm
  out.Word(0);
  out.Word(0);
  out.Byte(kTrueTypeTechnology);
  out.Byte(0);

  // These segments go only into the universal form. They start right after the 72 fixed bytes, the
  // size stated in the first word.
  if (input.universal) {
    AppendTrueTypeSegment(out, true, "CE", std::array<uint8_t, 8>{0, 0, 0, 2, 0xFF, 0xFF, 0, 0});
    AppendTrueTypeSegment(out, true, "CC", std::array<uint8_t, 8>{0, 0, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE});
    AppendTrueTypeSegment(out, true, "GC", std::array<uint8_t, 12>{0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF});
  }
  // An OS/2 table too short to hold all ten PANOSE bytes only costs the header this segment.
  if (input.os2.size() >= kPanoseOffset + kPanoseBytes) {
    AppendTrueTypeSegment(out, input.universal, "PA",
                          std::span<const uint8_t>(input.os2).subspan(kPanoseOffset, kPanoseBytes));
  }
  AppendTrueTypeSegment(out, input.universal, "GT", tableSegment);
  CloseHeader(block, input.universal);
  return block;
}

std::vector<uint8_t> TrueTypeCharacterRecord(uint16_t glyph, std::span<const uint8_t> data) {
  // The size field counts itself, the glyph number and the data, so 65531 bytes is the most it can
  // state. A larger glyph still gets a record, with its number but no outline data.
  if (data.size() > kLargestGlyphBytes) data = {};
  std::vector<uint8_t> record;
  SoftFontWriter out(record);
  out.Byte(15);  // format
  out.Byte(0);   // continuation
  out.Byte(2);   // descriptor size
  out.Byte(15);  // class
  out.Word(static_cast<uint16_t>(data.size() + 4));
  out.Word(glyph);
  out.Bytes(data);
  out.Byte(0);
  // Covers the bytes from the size field on, including the zero just added; the four descriptor
  // bytes before it are left out.
  out.Byte(HeaderChecksum(std::span<const uint8_t>(record).subspan(4)));
  return record;
}

std::vector<uint8_t> MakeBitmapHeader(const BitmapHeaderInput& input) {
  std::vector<uint8_t> block;
  SoftFontWriter out(block);
  // Both forms share the first 64 bytes. The universal form then adds 8 fixed bytes and segments,
  // the other just the two resolutions, 4 bytes.
  out.Word(input.universal ? kFontHeaderSize : kBitmapHeaderSize);
  out.Byte(input.universal ? 16 : 20);
  out.Byte(input.universal ? 3 : 2);
  out.Zeros(2);  // style high byte, reserved
  out.Word(static_cast<uint16_t>(input.baseline));
  out.Word(static_cast<uint16_t>(input.cellWidth));
  out.Word(static_cast<uint16_t>(input.cellHeight));
  out.Byte(0);  // orientation
  out.Byte(1);  // spacing
  out.Word(input.symbolSet);
  out.Word(kBitmapPitch);
  // Points become units of 1/1200 inch: 12 points give 200, and 10 give 166, the fraction being
  // cut. 32 bits hold the product for the greatest 16-bit size.
  out.Word(static_cast<uint16_t>(static_cast<uint32_t>(input.pointSize) * 1200 / 72));
  out.Word(0);  // x-height
  out.Byte(0);  // width type
  out.Byte(0);  // style, low byte
  out.Byte(StrokeWeight(input.weight));
  out.Byte(input.typefaceLow);
  out.Byte(kTypefaceHigh);
  out.Byte(0);  // serif style
  out.Byte(kQuality);
  out.Byte(0);  // placement
  out.Byte(kBitmapUnderline);
  out.Byte(0);   // underline height
  out.Zeros(4);  // text height and width
  out.Word(0);   // first code
  out.Word(input.universal ? 0xFFFF : 255);
  out.Zeros(2);  // pitch and height extended
  out.Word(0);   // cap height
  out.Long(0);   // font number
  out.Name(input.name);
  // The older form ends with the resolutions and has neither segments nor a checksum.
  if (!input.universal) {
    out.Word(static_cast<uint16_t>(input.xResolution));
    out.Word(static_cast<uint16_t>(input.yResolution));
    return block;
  }
  // Fills the place of the scale fields, so that the technology byte lands at offset 70 as in the
  // TrueType header.
  out.Zeros(6);
  out.Byte(kBitmapTechnology);
  out.Byte(0);
  out.Tag("BR", 2);
  // Written as a 32-bit size directly, since only the universal form gets here; the 4 bytes are
  // the two resolutions.
  out.Long(4);
  out.Word(static_cast<uint16_t>(input.xResolution));
  out.Word(static_cast<uint16_t>(input.yResolution));
  CloseHeader(block, true);
  return block;
}

std::vector<uint8_t> MakeLabelFontHeader(BitmapHeaderInput input) {
  // The input is a copy, so these changes do not reach the caller. A label font takes the 68-byte
  // form whatever the caller set.
  input.universal = false;
  input.symbolSet = kLabelSymbolSet;
  input.typefaceLow = kLabelTypeface;
  return MakeBitmapHeader(input);
}

std::vector<std::vector<uint8_t>> BitmapCharacterBlocks(const BitmapGlyph& glyph) {
  std::vector<uint8_t> first;
  SoftFontWriter out(first);
  out.Byte(4);   // format
  out.Byte(0);   // continuation
  out.Byte(14);  // descriptor size
  out.Byte(1);   // class: bitmap
  out.Byte(0);   // orientation
  out.Byte(0);
  out.Word(static_cast<uint16_t>(glyph.left));
  out.Word(static_cast<uint16_t>(glyph.top));
  out.Word(glyph.width);
  out.Word(glyph.height);
  // The advance is in quarter dots and equals the image width: 100 dots give 400.
  out.Word(static_cast<uint16_t>(glyph.width * 4));
  std::vector<std::vector<uint8_t>> blocks;
  // The descriptor is 16 bytes, so an image of up to 32751 bytes goes out as one block.
  if (first.size() + glyph.image.size() < kSingleBlockLimit) {
    out.Bytes(glyph.image);
    blocks.push_back(std::move(first));
    return blocks;
  }
  // At least 32752 image bytes remain in this branch, so the first part is always full. An image
  // of 40000 bytes is split into 16384, 16400 and 7216.
  out.Bytes(glyph.image.first(kFirstImageBytes));
  blocks.push_back(std::move(first));
  for (size_t at = kFirstImageBytes; at < glyph.image.size(); at += kContinuationImageBytes) {
    const size_t count = std::min(kContinuationImageBytes, glyph.image.size() - at);
    // A continuation block has only the format and a continuation flag of 1 before its image
    // bytes; the descriptor is not repeated. The blocks must be sent in the order returned.
    std::vector<uint8_t> next{4, 1};
    next.insert(next.end(), glyph.image.begin() + static_cast<std::ptrdiff_t>(at),
                glyph.image.begin() + static_cast<std::ptrdiff_t>(at + count));
    blocks.push_back(std::move(next));
  }
  return blocks;
}

}  // namespace pcl5font
