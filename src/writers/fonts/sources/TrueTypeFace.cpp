/*
 * Answers glyph, advance, bitmap and outline queries for one font file. Each query that needs the
 * file goes through FontFile, which opens it under a lock and keeps the handle; Record hands out
 * the raw record pointer stored in that same step. Character codes become glyph numbers in
 * GlyphIndex, while Render and Outline take glyph numbers directly. Without a file the queries
 * fail with null, 0 or false.
 */
#include "writers/fonts/sources/TrueTypeFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/sources/FontSources.h"
#include "writers/fonts/sources/GTTFontFileRecord.h"
#include "writers/fonts/sources/GlyphOutlineRecord.h"

namespace {

constexpr uint32_t kUnitsPerEmAt = 18;

}  // namespace

TrueTypeFace::TrueTypeFace(FontFileLocation location) : location_(std::move(location)) {}

TrueTypeFace::~TrueTypeFace() = default;

// A null handle is not remembered as a failure: the next call tries to open the file again.
GTTFontFile* TrueTypeFace::FontFile() {
  const std::lock_guard<std::mutex> held(opening_);
  if (!file_) {
    FontSources::OpenFile opened = FontSources::Open(location_);
    file_ = std::move(opened.handle);
    record_ = opened.record;
  }
  return file_.get();
}

// record_ is read outside the lock, which holds because FontFile has returned a handle by then and
// record_ is not written again once file_ is set.
GTTFontFileRecord* TrueTypeFace::Record() { return FontFile() != nullptr ? record_ : nullptr; }

uint16_t TrueTypeFace::GlyphIndex(uint16_t code, int32_t encoding) {
  if (encoding == GTTFontData::kGlyphIndexEncoding) return code;
  GTTFontFile* file = FontFile();
  return file != nullptr ? file->MapCharToGlyph(GTTFontData::kNoContext, 0, code, encoding) : 0;
}

bool TrueTypeFace::Advance(uint16_t code, int32_t encoding, int em, int16_t& width) {
  const uint16_t glyph = GlyphIndex(code, encoding);
  GTTFontFile* file = FontFile();
  uint8_t unitsPerEm[2] = {};
  uint16_t advance = 0;
  int16_t bearing = 0;
  // Glyph 0 stands for no glyph. On this and the next failure, width keeps the caller's value.
  if (glyph == 0 || file == nullptr || file->GetHMetrics(GTTFontData::kNoContext, glyph, advance, bearing) == 0 ||
      file->ReadTableBytes(GTTFontData::kNoContext, ttf::kHead, kUnitsPerEmAt, 1, unitsPerEm, 2) != 2) {
    return false;
  }
  const uint16_t units = ttf::BigEndian16(unitsPerEm);
  if (units == 0) return false;
  // An advance of 1139 in a 2048-unit em, at an em of 100 pixels, is 55.6 and becomes 56.
  const long scaled = std::lround(static_cast<double>(advance) * em / units);
  width = static_cast<int16_t>(std::clamp<long>(scaled, INT16_MIN, INT16_MAX));
  return true;
}

bool TrueTypeFace::Render(uint16_t glyph, int em, plat::GlyphRenderer::Bitmap& out) {
  GTTFontFileRecord* record = Record();
  return record != nullptr && record->RenderGlyph(glyph, em, 0, out);
}

uint32_t TrueTypeFace::Outline(uint16_t glyph, std::vector<uint8_t>& record) {
  GTTFontFileRecord* font = Record();
  GlyphOutlineRecord outline;
  plat::GlyphRenderer::OutlineMetrics metrics;
  // The outline object is the sink the font draws into; on failure the caller's record stays as it
  // was.
  if (font == nullptr || !font->OutlineGlyph(glyph, metrics, outline)) return 0;
  record = outline.Finish(metrics);
  return static_cast<uint32_t>(record.size());
}
