/*
 * Opens a face through FreeType and copies what FreeType produces into the program's own types.
 * Rendering sets a pixel size, loads the glyph into the face's single slot and repacks that slot
 * as one-bit rows; outlining loads the glyph unscaled and forwards each segment to the caller's
 * sink through C callbacks. Each renderer owns its own library and face, so its mutex is enough to
 * guard both. The lock is held until the slot has been read, because the next load overwrites it.
 */
#include "platform/gdi/GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/gdi/FontFileReader.h"
#include "platform/gdi/GdiControl.h"

namespace plat {

namespace {

constexpr int kRowAlignBytes = 4;

// Joining with an absolute path would discard the font directory, so Open checks the path before
// calling this.
std::string HostPathOf(std::string_view relativePath) {
  return (std::filesystem::path(FontDirectory()) / relativePath).string();
}

// FT_Pos is a long, 64 bits wide on some platforms; values out of range stop at the limit instead
// of wrapping round.
int32_t Clamp32(FT_Pos value) {
  return static_cast<int32_t>(std::clamp<FT_Pos>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

bool FitsInt16(long value) {
  return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// One-bit rows hold the leftmost pixel in the high bit: column 10 is mask 0x20 of byte 1. Grey
// pixels count as ink from half coverage, 128, upwards.
bool Inked(const FT_Bitmap& bitmap, const unsigned char* line, unsigned column) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[column / 8] & (0x80 >> (column % 8))) != 0;
  return line[column] >= 128;
}

// The slot's bitmap repacked into rows of whole 32-bit units, top row first.
bool PackBitmap(const FT_GlyphSlot slot, GlyphRenderer::Bitmap& out) {
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  // Everything narrowed to 16 bits below is checked first, so a glyph that doesn't fit is refused
  // before out is touched.
  if (!FitsInt16(bitmap.width) || !FitsInt16(bitmap.rows) || !FitsInt16(slot->bitmap_left) ||
      !FitsInt16(slot->bitmap_top) || !FitsInt16((slot->advance.x + 32) >> 6)) {
    return false;
  }
  // Rounds up to whole 32-bit units: 33 pixels take 2 units, 8 bytes. An empty bitmap gives no
  // rows but still succeeds, so a blank glyph keeps its advance.
  const size_t rowBytes = (static_cast<size_t>(bitmap.width) + 31) / 32 * kRowAlignBytes;
  out.rows.assign(rowBytes * bitmap.rows, 0);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // The row is made signed before multiplying, since pitch may be negative and an unsigned
    // product would wrap.
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* target = out.rows.data() + row * rowBytes;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      if (Inked(bitmap, line, column)) target[column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
    }
  }
  out.xOffset = static_cast<int16_t>(slot->bitmap_left);
  out.yOffset = static_cast<int16_t>(slot->bitmap_top);
  out.width = static_cast<int16_t>(bitmap.width);
  out.height = static_cast<int16_t>(bitmap.rows);
  // The advance is in 1/64 pixel; adding 32 rounds to the nearest: 650 gives 10, 672 (10.5) gives
  // 11.
  out.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
  return true;
}

// The pointer must have been an OutlineSink* when it became void*, as it is in Outline; a derived
// class pointer might not convert back correctly.
GlyphRenderer::OutlineSink& SinkOf(void* user) { return *static_cast<GlyphRenderer::OutlineSink*>(user); }

// Zero tells FreeType to go on; the sink's methods return nothing, so a sink can't stop the walk.
int OnMoveTo(const FT_Vector* to, void* user) {
  SinkOf(user).MoveTo(Clamp32(to->x), Clamp32(to->y));
  return 0;
}

int OnLineTo(const FT_Vector* to, void* user) {
  SinkOf(user).LineTo(Clamp32(to->x), Clamp32(to->y));
  return 0;
}

int OnConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  SinkOf(user).ConicTo(Clamp32(control->x), Clamp32(control->y), Clamp32(to->x), Clamp32(to->y));
  return 0;
}

int OnCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  SinkOf(user).CubicTo(Clamp32(c1->x), Clamp32(c1->y), Clamp32(c2->x), Clamp32(c2->y), Clamp32(to->x),
                       Clamp32(to->y));
  return 0;
}

}  // namespace

std::unique_ptr<GlyphRenderer> GlyphRenderer::Open(std::string_view relativePath, uint32_t faceIndex) {
  if (!FontFileReader::IsInsideFontDirectory(relativePath) ||
      faceIndex > static_cast<uint32_t>(std::numeric_limits<FT_Long>::max() >> 16)) {
    return nullptr;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, HostPathOf(relativePath).c_str(), static_cast<FT_Long>(faceIndex), &face) != 0) {
    FT_Done_FreeType(library);
    return nullptr;
  }
  // The constructor is private, out of reach of make_unique. From here the renderer owns both
  // handles.
  return std::unique_ptr<GlyphRenderer>(new GlyphRenderer(library, face));
}

// Opens the faces one by one and returns the first whose family name matches exactly, case
// included. A face that fails to open ends the search, even if later ones might match.
std::optional<uint32_t> GlyphRenderer::FindFace(std::string_view relativePath, std::string_view family) {
  for (uint32_t index = 0;; ++index) {
    std::unique_ptr<GlyphRenderer> renderer = Open(relativePath, index);
    if (!renderer) return std::nullopt;
    const char* name = renderer->face_->family_name;
    if (name != nullptr && family == name) return index;
    if (static_cast<FT_Long>(index) + 1 >= renderer->face_->num_faces) return std::nullopt;
  }
}

GlyphRenderer::~GlyphRenderer() {
  // The face goes first: closing the library also destroys its faces, and face_ would then dangle.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

bool GlyphRenderer::Render(uint32_t glyph, int emHeight, int emWidth, Bitmap& out) {
  if (emHeight < 1 || emHeight > kLargestEm || emWidth < 0 || emWidth > kLargestEm) return false;
  const std::lock_guard<std::mutex> held(mutex_);
  if (glyph >= static_cast<uint32_t>(face_->num_glyphs)) return false;
  if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(emHeight)) != 0) return false;
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  return face_->glyph->format == FT_GLYPH_FORMAT_BITMAP && PackBitmap(face_->glyph, out);
}

bool GlyphRenderer::Outline(uint32_t glyph, OutlineMetrics& metrics, OutlineSink& sink) {
  const std::lock_guard<std::mutex> held(mutex_);
  if (glyph >= static_cast<uint32_t>(face_->num_glyphs)) return false;
  // Unscaled loading gives design units whatever pixel size an earlier Render left on the face.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return false;
  const FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  metrics.leftBearing = Clamp32(slot->metrics.horiBearingX);
  metrics.advance = Clamp32(slot->metrics.horiAdvance);
  // Taken from the vertical layout metrics, so it is measured from the vertical origin, not up
  // from the baseline.
  metrics.topBearing = Clamp32(slot->metrics.vertBearingY);
  const FT_Outline_Funcs funcs{&OnMoveTo, &OnLineTo, &OnConicTo, &OnCubicTo, 0, 0};
  // If this fails, metrics are already filled and the sink may have received part of the outline.
  return FT_Outline_Decompose(&slot->outline, &funcs, &sink) == 0;
}

}  // namespace plat
