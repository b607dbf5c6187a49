#include "TrueTypeBuilder.h"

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
  Put16(glyph, 0, 1);
  return glyph;
}

TrueTypeBuilder::Bytes TrueTypeBuilder::CompositeGlyph(const std::vector<uint16_t>& components) {
  Bytes glyph(10, 0);
  Put16(glyph, 0, 0xFFFF);
  for (size_t i = 0; i < components.size(); ++i) {
    const size_t at = glyph.size();
    const bool last = i + 1 == components.size();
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
  for (uint16_t glyph = 0; glyph <= count; ++glyph) {
    if (font.longLoca) {
      Put32(loca, loca.size(), static_cast<uint32_t>(glyf.size()));
    } else {
      Put16(loca, loca.size(), static_cast<uint16_t>(glyf.size() / 2));
    }
    if (glyph < count) {
      glyf.insert(glyf.end(), font.glyphs[glyph].begin(), font.glyphs[glyph].end());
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
