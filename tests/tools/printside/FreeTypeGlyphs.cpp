#include "FreeTypeGlyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace printsidetest {

FreeTypeGlyphs::FreeTypeGlyphs(const char* path) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  library_ = library;
  if (FT_New_Face(library, path, 0, &face) == 0) face_ = face;
}

FreeTypeGlyphs::~FreeTypeGlyphs() {
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

uint16_t FreeTypeGlyphs::GlyphOf(uint32_t character) const {
  return face_ == nullptr ? 0 : static_cast<uint16_t>(FT_Get_Char_Index(static_cast<FT_Face>(face_), character));
}

std::string FreeTypeGlyphs::PostScriptName() const {
  const char* name = face_ == nullptr ? nullptr : FT_Get_Postscript_Name(static_cast<FT_Face>(face_));
  return name == nullptr ? std::string() : std::string(name);
}

}  // namespace printsidetest
