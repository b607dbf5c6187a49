/*
 * Opens one face of an installed font through FreeType and owns it together with its own library
 * instance, so a test can compare glyph indexes and metrics with it. A failed open leaves the face
 * null; the bool conversion reports this and must be checked before the arrow operator is used.
 */
#pragma once
// FreeType's own reading of a font file, to hold the font sources' answers against.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace writers::fonts::test {

inline constexpr const char* kFontDirectory = "/usr/share/fonts";
inline constexpr const char* kDejaVuSans = "truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kNotoSansCjk = "opentype/noto/NotoSansCJK-Regular.ttc";

class FreeTypeFace {
 public:
  FreeTypeFace(const std::string& relativePath, long faceIndex) {
    if (FT_Init_FreeType(&library_) != 0) return;
    const std::string path = std::string(kFontDirectory) + "/" + relativePath;
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face_) != 0) face_ = nullptr;
  }
  ~FreeTypeFace() {
    // The face goes first: FT_Done_FreeType also destroys faces still open in the library, so the
    // reverse order would release this one twice.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FT_Face operator->() const { return face_; }
  FT_Face get() const { return face_; }
  explicit operator bool() const { return face_ != nullptr; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace writers::fonts::test
