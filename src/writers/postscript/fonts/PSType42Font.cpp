/*
 * Prepares a TrueType font for sending as Type 42: which glyph each code of a block draws, where
 * the glyphs lie, and the sfnt that holds them. BuildType42Layout reads cmap and loca, cuts glyf
 * at glyph starts into pieces and fills the code table; the layout's lookups then answer from it.
 * BuildType42Sfnt writes the directory and the tables before glyf, and answers only the lengths of
 * glyf itself. GlyphWithComponents lists a glyph with all the glyphs it is composed of.
 */
#include "writers/postscript/fonts/PSType42Font.h"

#include <algorithm>

#include "writers/fonts/TrueTypeCmap.h"
#include "writers/fonts/TrueTypeTables.h"

namespace psfont {
namespace {

constexpr std::array<uint16_t, 32> kT42HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

constexpr size_t kT42HeadLocaFormat = 50;
constexpr size_t kT42MaxpGlyphs = 4;
constexpr size_t kT42DirectoryEntry = 16;
constexpr size_t kT42OffsetTable = 12;
constexpr size_t kT42FirstComponent = 10;
constexpr size_t kT42Format0Glyphs = 6;

// Component record flags.
constexpr uint16_t kT42WordArguments = 0x0001;
constexpr uint16_t kT42Scale = 0x0008;
constexpr uint16_t kT42MoreComponents = 0x0020;
constexpr uint16_t kT42XYScale = 0x0040;
constexpr uint16_t kT42TwoByTwo = 0x0080;

// The tables of a Type 42 sfnt in directory order; glyf is always last.
constexpr std::array<uint16_t, 10> kT42SfntTables = {ttf::kCvt,  ttf::kFpgm, ttf::kHead, ttf::kHhea, ttf::kHmtx,
                                                      ttf::kMaxp, ttf::kPrep, ttf::kLoca, ttf::kVmtx, ttf::kVhea};

bool T42CollectGlyphs(uint16_t glyph, const GlyphReader& read, std::vector<uint16_t>& path,
                      std::vector<uint16_t>& out) {
  // The path holds the glyphs now open above this one, so meeting one again is a cycle. This test
  // must come before the next: a glyph on the path is in out as well, and the cycle would pass as
  // done.
  if (std::find(path.begin(), path.end(), glyph) != path.end() || path.size() > kMostComponentDepth) return false;
  // A part shared by two composites is listed once and not read again.
  if (std::find(out.begin(), out.end(), glyph) != out.end()) return true;
  out.push_back(glyph);
  const Bytes data = read(glyph);
  path.push_back(glyph);
  for (uint16_t component : ComponentGlyphs(data)) {
    if (!T42CollectGlyphs(component, read, path, out)) return false;
  }
  path.pop_back();
  return true;
}

// Written without adding at and count, whose sum could wrap for a large offset.
bool T42Has(const Bytes& bytes, size_t at, size_t count) { return at <= bytes.size() && count <= bytes.size() - at; }

struct T42Subtable {
  uint16_t format = 0;
  uint32_t offset = 0;
};

// The platform 3 encoding 1 subtable, else platform 1 encoding 0.
std::optional<T42Subtable> T42FindSubtable(const Bytes& cmap) {
  if (!T42Has(cmap, 0, 4)) return std::nullopt;
  const uint16_t count = ttf::BigEndian16(cmap.data() + 2);
  std::optional<uint32_t> macintosh;
  std::optional<uint32_t> windows;
  for (uint32_t i = 0; i < count && T42Has(cmap, 4 + 8 * size_t{i}, 8); ++i) {
    const uint8_t* record = cmap.data() + 4 + 8 * size_t{i};
    const uint16_t platform = ttf::BigEndian16(record);
    const uint16_t encoding = ttf::BigEndian16(record + 2);
    if (platform == 3 && encoding == 1 && !windows) windows = ttf::BigEndian32(record + 4);
    if (platform == 1 && encoding == 0 && !macintosh) macintosh = ttf::BigEndian32(record + 4);
  }
  const std::optional<uint32_t> offset = windows ? windows : macintosh;
  if (!offset) return std::nullopt;
  T42Subtable subtable{0, *offset};
  // An offset outside the table leaves format 0, where the bounds check of T42Format0Glyph answers
  // glyph 0 for each code.
  if (T42Has(cmap, *offset, 2)) subtable.format = ttf::BigEndian16(cmap.data() + *offset);
  return subtable;
}

uint16_t T42Format0Glyph(const Bytes& cmap, uint32_t offset, uint16_t code) {
  const size_t at = size_t{offset} + kT42Format0Glyphs + code;
  return code < 256 && T42Has(cmap, at, 1) ? cmap[at] : 0;
}

std::optional<std::vector<uint32_t>> T42ReadLoca(const Bytes& loca, bool longLoca, uint16_t glyphs) {
  const size_t entry = longLoca ? 4 : 2;
  // There is one offset more than glyphs, as each glyph ends where the next starts; a shorter
  // table covers only its first glyphs.
  const size_t count = std::min<size_t>(size_t{glyphs} + 1, loca.size() / entry);
  if (count == 0) return std::nullopt;
  std::vector<uint32_t> offsets(count);
  for (size_t i = 0; i < count; ++i) {
    // Short entries hold half the offset: 0, 50, 80 mean 0, 100, 160.
    offsets[i] = longLoca ? ttf::BigEndian32(loca.data() + 4 * i) : ttf::BigEndian16(loca.data() + 2 * i) * 2u;
    // Falling offsets are refused because lengths are later taken by unsigned subtraction.
    if (i > 0 && offsets[i] < offsets[i - 1]) return std::nullopt;
  }
  return offsets;
}

// glyf cut at glyph starts into pieces of at most kMostPieceBytes; nothing when a glyph
// alone is longer or the pieces are too many.
std::optional<std::vector<Type42Piece>> T42CutPieces(const std::vector<uint32_t>& offsets) {
  std::vector<Type42Piece> pieces{Type42Piece{0, 0}};
  for (size_t g = 0; g + 1 < offsets.size(); ++g) {
    const uint32_t start = offsets[g];
    const uint32_t end = offsets[g + 1];
    if (end - start > Type42Layout::kMostPieceBytes) return std::nullopt;
    // The piece is closed before the glyph that would make it too long, and the next starts at the
    // same offset, so no gap arises. With a limit of 100, offsets 0, 60, 90, 130 would give 0 to
    // 90 and 90 to 130.
    if (end - pieces.back().start > Type42Layout::kMostPieceBytes) {
      pieces.back().end = start;
      pieces.push_back(Type42Piece{start, start});
      if (pieces.size() > Type42Layout::kMostPieces) return std::nullopt;
    }
    pieces.back().end = end;
  }
  // Bytes before the first glyph belong to the first piece too.
  if (pieces.front().Length() > Type42Layout::kMostPieceBytes) return std::nullopt;
  return pieces;
}

// Adds big-endian words modulo 2^32, a short last word filled with zeros as the table's padding
// is: 1 2 3 4 5 gives 0x01020304 + 0x05000000 = 0x06020304.
uint32_t T42Checksum(const Bytes& bytes) {
  uint32_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += 4) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < bytes.size() ? bytes[at + i] : 0u);
    sum += word;
  }
  return sum;
}

void T42PutBigEndian(Bytes& out, uint32_t value, int count) {
  for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void T42Put16(Bytes& out, uint16_t value) { T42PutBigEndian(out, value, 2); }
void T42Put32(Bytes& out, uint32_t value) { T42PutBigEndian(out, value, 4); }
uint32_t T42Padded(size_t length) { return static_cast<uint32_t>((length + 3) / 4 * 4); }

}  // namespace

uint16_t Latin1252ToUnicode(uint8_t code) {
  if (code < 32 || code == 127) return 0;
  if (code >= 0x80 && code < 0xA0) return kT42HighControls[code - 0x80u];
  return code;
}

uint16_t Latin1252ToUnicodeForBitmaps(uint8_t code) { return code == 160 ? 0 : Latin1252ToUnicode(code); }

std::optional<Type42Piece> Type42Layout::GlyphExtent(uint16_t glyph) const {
  // The last offset is only an end, so a glyph needs an entry after its own.
  if (size_t{glyph} + 1 >= offsets.size()) return std::nullopt;
  return Type42Piece{offsets[glyph], offsets[glyph + 1u]};
}

std::optional<size_t> Type42Layout::PieceOf(const Type42Piece& extent) const {
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Pieces rise without gaps, so the first to reach the extent's end decides. With pieces 0 to
    // 90 and 90 to 130, the extent 100 to 120 lies in the second, while 80 to 100 crosses the cut
    // and has none.
    if (pieces[i].end >= extent.end) {
      if (extent.start < pieces[i].start) return std::nullopt;
      return i;
    }
  }
  return std::nullopt;
}

const Type42Glyph* Type42Layout::ByCode(uint16_t code) const {
  // Only the low byte is used, so the layout must be the one built for the code's block.
  const Type42Glyph& entry = glyphs[code & 0xFF];
  return entry.glyph != 0 ? &entry : nullptr;
}

const Type42Glyph* Type42Layout::ByGlyph(uint16_t glyph) const {
  for (const Type42Glyph& entry : glyphs) {
    if (entry.glyph != 0 && entry.glyph == glyph) return &entry;
  }
  return nullptr;
}

std::optional<Type42Layout> BuildType42Layout(const TableReader& tables, int32_t block, bool allGlyphs,
                                              uint32_t glyfLength, const CodeConverter& toUnicode) {
  if (block < 0 || block > 255) return std::nullopt;
  const Bytes loca = tables(ttf::kLoca);
  const Bytes cmap = tables(ttf::kCmap);
  if (loca.empty() || cmap.empty()) return std::nullopt;
  const std::optional<T42Subtable> subtable = T42FindSubtable(cmap);
  if (!subtable) return std::nullopt;
  const Bytes head = tables(ttf::kHead);
  const Bytes maxp = tables(ttf::kMaxp);
  if (!T42Has(head, kT42HeadLocaFormat, 2) || !T42Has(maxp, kT42MaxpGlyphs, 2)) return std::nullopt;
  Type42Layout layout;
  layout.longLoca = ttf::BigEndian16(head.data() + kT42HeadLocaFormat) != 0;
  auto offsets = T42ReadLoca(loca, layout.longLoca, ttf::BigEndian16(maxp.data() + kT42MaxpGlyphs));
  if (!offsets) return std::nullopt;
  auto pieces = T42CutPieces(*offsets);
  if (!pieces || pieces->back().end > glyfLength) return std::nullopt;
  layout.offsets = std::move(*offsets);
  layout.pieces = std::move(*pieces);
  // Other formats keep the offsets and pieces but map no codes.
  if (subtable->format != 4 && subtable->format != 0) return layout;
  for (uint32_t entry = block == 0 ? 32 : 0; entry < 256; ++entry) {
    const auto code = static_cast<uint16_t>(256 * block + entry);
    // Format 0 is asked for the low byte alone, so 0x121 looks up 0x21. Format 4 takes the code's
    // Unicode value with allGlyphs, where codes above 255 have none, and the code itself without
    // it.
    uint16_t lookup = subtable->format == 0 ? (code & 0xFF) : allGlyphs ? Latin1252ToUnicode(uint8_t(code)) : code;
    if (subtable->format == 4 && allGlyphs && code > 255) lookup = 0;
    // Without allGlyphs the converter, when there is one, has the last word; its 0 leaves the
    // entry empty.
    if (lookup != 0 && !allGlyphs && toUnicode) lookup = toUnicode(lookup);
    if (lookup == 0) continue;
    const uint16_t glyph = subtable->format == 4 ? ttf::CmapFormat4Lookup(cmap, subtable->offset, lookup)
                                                 : T42Format0Glyph(cmap, subtable->offset, lookup);
    const std::optional<Type42Piece> extent = layout.GlyphExtent(glyph);
    // Glyph 0 marks a free entry for ByCode and ByGlyph, so a code without a glyph is left unset.
    if (glyph == 0 || !extent) continue;
    layout.glyphs[entry] = Type42Glyph{lookup, glyph, extent->start, extent->Length()};
  }
  return layout;
}

Type42Sfnt BuildType42Sfnt(const TableReader& tables) {
  struct Present {
    uint16_t index;
    Bytes bytes;
  };
  std::vector<Present> present;
  for (uint16_t index : kT42SfntTables) {
    Bytes bytes = tables(index);
    if (!bytes.empty()) present.push_back(Present{index, std::move(bytes)});
  }
  const Bytes glyf = tables(ttf::kGlyf);
  const auto count = static_cast<uint16_t>(present.size() + 1);
  // Ends at the highest power of two not above count: 10 tables give selector 3, search range 128
  // and range shift 160 - 128 = 32.
  uint16_t selector = 0;
  while ((2u << selector) <= count) ++selector;
  const auto searchRange = static_cast<uint16_t>(16u << selector);
  Type42Sfnt sfnt;
  sfnt.tableCount = count;
  sfnt.glyfLength = static_cast<uint32_t>(glyf.size());
  sfnt.glyfPadded = T42Padded(glyf.size());
  Bytes& out = sfnt.head;
  T42Put32(out, 0x00010000);
  T42Put16(out, count);
  T42Put16(out, searchRange);
  T42Put16(out, selector);
  T42Put16(out, static_cast<uint16_t>(count * 16u - searchRange));
  // Data starts after the directory, at 12 + 16 * 10 = 172 for 10 tables. The start is a multiple
  // of 4 for any count, so padding out by its whole size below agrees with these offsets.
  auto offset = static_cast<uint32_t>(kT42OffsetTable + kT42DirectoryEntry * count);
  const auto record = [&out, &offset](uint16_t index, const Bytes& bytes) {
    const uint32_t tag = ttf::TableTag(index);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(tag >> shift));
    T42Put32(out, T42Checksum(bytes));
    T42Put32(out, offset);
    T42Put32(out, static_cast<uint32_t>(bytes.size()));
    offset += T42Padded(bytes.size());
  };
  for (const Present& table : present) record(table.index, table.bytes);
  // Recorded last, so that its offset equals the final size of head and its bytes can follow
  // directly.
  record(ttf::kGlyf, glyf);
  for (const Present& table : present) {
    out.insert(out.end(), table.bytes.begin(), table.bytes.end());
    out.resize(T42Padded(out.size()), 0);
  }
  return sfnt;
}

std::vector<uint16_t> ComponentGlyphs(std::span<const uint8_t> glyph) {
  std::vector<uint16_t> components;
  // A negative contour count marks a composite glyph; others have no components.
  if (glyph.size() < kT42FirstComponent || static_cast<int16_t>(ttf::BigEndian16(glyph.data())) >= 0) {
    return components;
  }
  size_t at = kT42FirstComponent;
  for (;;) {
    if (at + 4 > glyph.size()) break;
    const uint16_t flags = ttf::BigEndian16(glyph.data() + at);
    components.push_back(ttf::BigEndian16(glyph.data() + at + 2));
    // The record's length depends on its flags: 0x0029, with word arguments, one scale and more to
    // come, takes 4 + 4 + 2 = 10 bytes.
    at += 4 + ((flags & kT42WordArguments) != 0 ? 4 : 2);
    if ((flags & kT42Scale) != 0) at += 2;
    else if ((flags & kT42XYScale) != 0) at += 4;
    else if ((flags & kT42TwoByTwo) != 0) at += 8;
    if ((flags & kT42MoreComponents) == 0) break;
  }
  return components;
}

// The glyph itself comes first, then its parts as they are met; a cycle or too deep a nesting
// gives nothing at all.
std::optional<std::vector<uint16_t>> GlyphWithComponents(uint16_t glyph, const GlyphReader& read) {
  std::vector<uint16_t> path;
  std::vector<uint16_t> glyphs;
  if (!T42CollectGlyphs(glyph, read, path, glyphs)) return std::nullopt;
  return glyphs;
}

}  // namespace psfont
