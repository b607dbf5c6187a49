/*
 * Assembles small TrueType files and single tables byte by byte for tests. Put16 and Put32 write
 * big-endian values and lengthen the buffer where needed, so a table can be filled at fixed
 * offsets or appended to by writing at its size. SetSimpleFont makes a matching set of tables and
 * stores them in the builder, and Build puts a directory in front of the stored tables. The cmap,
 * GSUB and mort functions return bytes and store nothing.
 */
#include "TrueTypeBuilder.h"

#include <algorithm>

namespace {

constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kArgumentsAreWords = 0x0001;

}  // namespace

void TrueTypeBuilder::Put16(Bytes& bytes, size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

void TrueTypeBuilder::Put32(Bytes& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, static_cast<uint16_t>(value >> 16));
  Put16(bytes, at + 2, static_cast<uint16_t>(value));
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Build() const {
  Bytes file;
  Put32(file, 0, 0x00010000);
  Put16(file, 4, static_cast<uint16_t>(tables_.size()));
  // Table data starts after the 12-byte header and 16 bytes per table: with ten tables the first
  // offset is 12 + 160 = 172.
  size_t data = 12 + 16 * tables_.size();
  file.resize(data);
  size_t entry = 12;
  for (const auto& [tag, bytes] : tables_) {
    for (size_t i = 0; i < 4; ++i) file[entry + i] = static_cast<uint8_t>(tag[i]);
    Put32(file, entry + 8, static_cast<uint32_t>(data));
    Put32(file, entry + 12, static_cast<uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
    data += bytes.size();
    entry += 16;
  }
  return file;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::SimpleGlyph(size_t size) {
  Bytes glyph(size, 0x11);
  // A contour count of 1 marks the glyph as simple; the rest is filler, not an outline.
  Put16(glyph, 0, 1);
  return glyph;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::CompositeGlyph(const std::vector<uint16_t>& components) {
  Bytes glyph(10, 0);
  Put16(glyph, 0, 0xFFFF);
  for (size_t i = 0; i < components.size(); ++i) {
    const size_t at = glyph.size();
    const bool last = i + 1 == components.size();
    // A component takes 8 bytes: flags, glyph index and two 16-bit arguments of 0. Components {3,
    // 5} give 10 + 16 = 26 bytes, with flags 0x0021 and then 0x0001 to end the list.
    Put16(glyph, at, static_cast<uint16_t>(kArgumentsAreWords | (last ? 0 : kMoreComponents)));
    Put16(glyph, at + 2, components[i]);
    Put32(glyph, at + 4, 0);
  }
  return glyph;
}

void TrueTypeBuilder::SetSimpleFont(const Simple& font) {
  const auto count = static_cast<uint16_t>(font.glyphs.size());
  Bytes head(54, 0);
  Put32(head, 0, 0x00010000);
  for (size_t i = 0; i < 4; ++i) Put16(head, 36 + 2 * i, static_cast<uint16_t>(font.box[i]));
  Put16(head, 50, font.longLoca ? 1 : 0);
  Bytes maxp(32, 0);
  Put32(maxp, 0, 0x00010000);
  Put16(maxp, 4, count);
  Bytes hhea(36, 0);
  Put16(hhea, 34, font.longMetrics);
  Bytes hmtx;
  for (uint16_t glyph = 0; glyph < count; ++glyph) {
    // Glyphs below longMetrics get an advance and a bearing, later ones a bearing alone. With five
    // glyphs and longMetrics 3 the table is 3 * 4 + 2 * 2 = 16 bytes, and glyph 4 has bearing -14.
    if (glyph < font.longMetrics) {
      Put16(hmtx, hmtx.size(), static_cast<uint16_t>(500 + glyph));
      Put16(hmtx, hmtx.size(), static_cast<uint16_t>(10 + glyph));
    } else {
      Put16(hmtx, hmtx.size(), static_cast<uint16_t>(-(10 + glyph)));
    }
  }
  Bytes os2(78, 0);
  Put16(os2, 70, static_cast<uint16_t>(font.typoDescender));
  Bytes loca;
  Bytes glyf;
  // Writes one offset more than there are glyphs, because a glyph's length is the distance to the
  // next offset.
  for (uint16_t glyph = 0; glyph <= count; ++glyph) {
    if (font.longLoca) {
      Put32(loca, loca.size(), static_cast<uint32_t>(glyf.size()));
    } else {
      Put16(loca, loca.size(), static_cast<uint16_t>(glyf.size() / 2));
    }
    if (glyph < count) {
      glyf.insert(glyf.end(), font.glyphs[glyph].begin(), font.glyphs[glyph].end());
      // The short loca form stores half offsets, so each glyph has to start at an even byte: an
      // 11-byte first glyph takes 12, and the next offset is stored as 6.
      if (glyf.size() % 2 != 0) glyf.push_back(0);
    }
  }
  SetTable("head", head);
  SetTable("maxp", maxp);
  SetTable("hhea", hhea);
  SetTable("hmtx", hmtx);
  SetTable("OS/2", os2);
  SetTable("loca", loca);
  SetTable("glyf", glyf);
  SetTable("cmap", Bytes(4, 0));
  SetTable("name", Bytes(6, 0));
  SetTable("post", Bytes(32, 0));
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Cmap(const std::vector<Subtable>& subtables) {
  Bytes cmap;
  Put16(cmap, 0, 0);
  Put16(cmap, 2, static_cast<uint16_t>(subtables.size()));
  // Offsets count from the start of the cmap; with two subtables the first is at 4 + 16 = 20. The
  // bytes have to be appended below in this same order.
  size_t offset = 4 + 8 * subtables.size();
  for (size_t i = 0; i < subtables.size(); ++i) {
    Put16(cmap, 4 + 8 * i, subtables[i].platform);
    Put16(cmap, 6 + 8 * i, subtables[i].encodingId);
    Put32(cmap, 8 + 8 * i, static_cast<uint32_t>(offset));
    offset += subtables[i].bytes.size();
  }
  for (const Subtable& subtable : subtables) cmap.insert(cmap.end(), subtable.bytes.begin(), subtable.bytes.end());
  return cmap;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Format4(const std::vector<Segment>& segments) {
  const auto count = static_cast<uint16_t>(segments.size());
  Bytes table(14 + 8 * count + 2, 0);
  Put16(table, 0, 4);
  Put16(table, 6, static_cast<uint16_t>(2 * count));
  const size_t ends = 14;
  const size_t starts = ends + 2 * count + 2;
  const size_t deltas = starts + 2 * count;
  const size_t ranges = deltas + 2 * count;
  size_t arrayEntries = 0;
  for (size_t i = 0; i < count; ++i) {
    Put16(table, ends + 2 * i, segments[i].end);
    Put16(table, starts + 2 * i, segments[i].start);
    Put16(table, deltas + 2 * i, segments[i].delta);
    // A range offset left at 0 means the glyph is the code plus the delta.
    if (segments[i].glyphs.empty()) continue;
    const size_t field = ranges + 2 * i;
    const size_t array = ranges + 2 * count + 2 * arrayEntries;
    // The range offset counts from its own field. With two segments, the first alone having
    // glyphs, the field is at 28 and the array at 32, so 4 is stored.
    Put16(table, field, static_cast<uint16_t>(array - field));
    for (uint16_t glyph : segments[i].glyphs) Put16(table, array + 2 * arrayEntries++, glyph);
  }
  table.resize(ranges + 2 * count + 2 * arrayEntries);
  Put16(table, 2, static_cast<uint16_t>(table.size()));
  return table;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Format2() {
  Bytes table(6 + 512 + 16, 0);
  Put16(table, 0, 2);
  // The key is 8 times the subheader number, so lead byte 0x81 uses subheader 1 and the other
  // bytes use subheader 0.
  Put16(table, 6 + 2 * 0x81, 8);
  const size_t headers = 6 + 512;
  Put16(table, headers, 0x20);
  Put16(table, headers + 2, 0x60);
  Put16(table, headers + 6, 10);
  for (uint16_t i = 0; i < 0x60; ++i) Put16(table, headers + 16 + 2 * i, static_cast<uint16_t>(i + 1));
  Put16(table, headers + 8, 0x40);
  Put16(table, headers + 10, 2);
  Put16(table, headers + 12, 5);
  // From its field at headers + 14 this reaches headers + 208, just past the 192 bytes of
  // subheader 0's glyphs. There 0x8140 gives 7 + 5 = 12, while 0x8141 gives 0, as the delta is not
  // added to a 0 entry.
  Put16(table, headers + 14, 194);
  Put16(table, headers + 16 + 192, 7);
  Put16(table, headers + 16 + 194, 0);
  return table;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Gsub(uint32_t version, const char* tag) {
  Bytes gsub;
  Put32(gsub, 0, version);
  Put16(gsub, 4, 0);
  Put16(gsub, 6, 10);   // feature list
  Put16(gsub, 8, 24);   // lookup list
  Put16(gsub, 10, 1);
  // The tag is set by index, which does not lengthen the buffer, so its four bytes are made first.
  for (size_t i = 0; i < 4; ++i) gsub.push_back(0);
  for (size_t i = 0; i < 4; ++i) gsub[12 + i] = static_cast<uint8_t>(tag[i]);
  Put16(gsub, 16, 8);   // feature at 18
  Put16(gsub, 18, 0);
  Put16(gsub, 20, 1);
  Put16(gsub, 22, 0);   // lookup index 0
  Put16(gsub, 24, 1);
  Put16(gsub, 26, 4);   // lookup at 28
  Put16(gsub, 28, 1);   // single substitution
  Put16(gsub, 30, 0);
  Put16(gsub, 32, 1);
  Put16(gsub, 34, 8);   // subtable at 36
  Put16(gsub, 36, 2);
  Put16(gsub, 38, 8);   // coverage at 44
  Put16(gsub, 40, 1);
  // Glyph 77 replaces glyph 20, the one glyph the coverage lists.
  Put16(gsub, 42, 77);
  Put16(gsub, 44, 1);
  Put16(gsub, 46, 1);
  Put16(gsub, 48, 20);
  return gsub;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::Mort(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
  Bytes mort(76, 0);
  const std::vector<std::pair<size_t, Bytes>> runs = {
      {0, {0x00, 0x01, 0x00, 0x00}},
      {4, {0x00, 0x00, 0x00, 0x01}},
      {8, {0x00, 0x00, 0x00, 0x01}},
      {16, {0x00, 0x03, 0x00, 0x01}},
      {20, {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {32, {0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}},
      {44, {0x00, 0x08}},
      {58, {0x80, 0x04, 0x00, 0x00, 0x00, 0x01}},
      {64, {0x00, 0x06, 0x00, 0x04}},
  };
  // The copy does not lengthen mort, so each run has to end within the 76 bytes; bytes between
  // runs stay 0.
  for (const auto& [at, bytes] : runs) std::copy(bytes.begin(), bytes.end(), mort.begin() + static_cast<long>(at));
  Put16(mort, 68, static_cast<uint16_t>(pairs.size()));
  for (const auto& [glyph, substitute] : pairs) {
    Put16(mort, mort.size(), glyph);
    Put16(mort, mort.size(), substitute);
  }
  // Without pairs the table would be 76 bytes and gets one zero byte more; a single pair already
  // makes it 80.
  mort.resize(std::max<size_t>(mort.size(), 77));
  return mort;
}

