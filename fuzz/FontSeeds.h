#pragma once
// The TrueType files the font fuzz targets start from, made by the tests' font builder:
// simple and composite glyphs, both loca formats, vertical metrics.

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
    if (longLoca) {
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
