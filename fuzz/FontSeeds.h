#pragma once
// The TrueType files the font fuzz targets start from, made by the tests' font builder:
// simple and composite glyphs, both loca formats, vertical metrics, character maps of
// formats 4 and 2, and the vertical forms of GSUB and mort.

#include <vector>

#include "TrueTypeBuilder.h"

namespace fuzz {

inline std::vector<TrueTypeBuilder::Bytes> SeedFonts() {
  std::vector<TrueTypeBuilder::Bytes> fonts;
  for (bool longLoca : {false, true}) {
    TrueTypeBuilder builder;
    TrueTypeBuilder::Simple font;
    font.glyphs = {TrueTypeBuilder::SimpleGlyph(14), TrueTypeBuilder::SimpleGlyph(22), {},
                   TrueTypeBuilder::CompositeGlyph({1, 0}), TrueTypeBuilder::CompositeGlyph({3})};
    font.longLoca = longLoca;
    font.longMetrics = 3;
    builder.SetSimpleFont(font);
    builder.SetTable("cmap", TrueTypeBuilder::Cmap({{3, 1, TrueTypeBuilder::Format4({{0x41, 0x44, 0xFFC0, {}},
                                                                                     {0x61, 0x62, 0, {2, 3}},
                                                                                     {0xFFFF, 0xFFFF, 1, {}}})},
                                                    {3, 3, TrueTypeBuilder::Format2()}}));
    builder.SetTable("GSUB", TrueTypeBuilder::Gsub(0x00010000, "vert"));
    if (longLoca) {
      builder.SetTable("mort", TrueTypeBuilder::Mort({{1, 2}, {3, 4}}));
      TrueTypeBuilder::Bytes vhea(36, 0);
      TrueTypeBuilder::Put16(vhea, 34, 2);
      builder.SetTable("vhea", vhea);
      builder.SetTable("vmtx", TrueTypeBuilder::Bytes(14, 3));
    }
    fonts.push_back(builder.Build());
  }
  return fonts;
}

}  // namespace fuzz
