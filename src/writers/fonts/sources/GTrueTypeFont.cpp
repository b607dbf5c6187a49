/*
 * Answers a writer's questions about one text font by passing them to a TrueTypeFace built from
 * location_, or to the GTTFontFile which that face supplies. Queries that the file answers give 0
 * when the face supplies none. DownloadFlags judges the file by its tables, and DownloadCharacter
 * follows that judgement, fetching a glyph just for a TrueType download. The location is the state
 * that is saved; the face is derived from it and has to be rebuilt whenever the location changes.
 */
#include "writers/fonts/sources/GTrueTypeFont.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "platform/gdi/FontFileReader.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/sources/TrueTypeFace.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTrueTypeFont>, GTrueTypeFont::kClassId,
                                       "GTrueTypeFont");

}  // namespace

// Members are initialised in declaration order, location_ before face_, so the face is built from
// a finished location. The other constructors depend on this too.
GTrueTypeFont::GTrueTypeFont() : face_(std::make_unique<TrueTypeFace>(location_)) {}

GTrueTypeFont::GTrueTypeFont(const GFontDescriptor& descriptor, const GFontPlacement& placement, int32_t deviceHandle)
    : Persistable(descriptor, placement, deviceHandle),
      location_(FontFileLocation::Of(descriptor)),
      face_(std::make_unique<TrueTypeFace>(location_)) {}

// The copy builds its own face from the copied location, because the unique_ptr cannot be copied.
GTrueTypeFont::GTrueTypeFont(const GTrueTypeFont& other)
    : Persistable(other), GFontSource(), location_(other.location_), face_(std::make_unique<TrueTypeFace>(location_)) {}

// Defined here because deleting the face needs the complete TrueTypeFace, which the header just
// forward-declares.
GTrueTypeFont::~GTrueTypeFont() = default;

// Counts what SaveOwnPart writes: the version word, the path and the face number. A field added
// there needs its size added here.
uint32_t GTrueTypeFont::StoredSize() const {
  return GDownloadableFont::StoredSize() + model::kWordBytes + model::TextStoredSize(location_.StoredPath()) +
         model::kWordBytes;
}

bool GTrueTypeFont::IsEquivalentTo(const MPersistentObject* other) const {
  auto* font = dynamic_cast<const GTrueTypeFont*>(other);
  return font != nullptr && font->location_ == location_ && GDownloadableFont::IsEquivalentTo(other);
}

int32_t GTrueTypeFont::DownloadCharacter(uint32_t code, int32_t glyphSelector) {
  // Tested before the narrowing below: 0x10041 would otherwise become 0x0041 and fetch a different
  // character's glyph.
  if (code > 0xFFFF) return 0;
  const uint16_t glyph = GlyphIndex(static_cast<uint16_t>(code), glyphSelector);
  if (glyph == 0) return 0;
  // A bitmap download has nothing to fetch, so the character counts as done. Passing this test
  // also means that DownloadFlags found a font file, which is why the pointer is not tested below.
  if (DownloadFlags() != kTrueTypeDownload) return 1;
  return face_->FontFile()->FetchGlyph(GTTFontData::kNoContext, glyph, code, 0, GTTFontData::kGlyphIndexEncoding,
                                       nullptr, 0);
}

int32_t GTrueTypeFont::Download(int32_t, int32_t) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->Preload(GTTFontData::kNoContext, Descriptor().glyphSelector) : 0;
}

int32_t GTrueTypeFont::RegisterText(std::span<const uint16_t> text, int32_t) {
  bool added = false;
  // Must run before AddTextCodes, after which the new codes could no longer be told from the old.
  // Text made up of known codes leaves the revision alone.
  for (uint16_t code : text) added = added || !UsedCharacters().Contains(code);
  (void)AddTextCodes(text);
  if (added) BumpRevision();
  return 1;
}

uint8_t GTrueTypeFont::DownloadFlags() {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr && file->HasRequiredTables(GTTFontData::kNoContext) != 0 ? kTrueTypeDownload : kBitmapDownload;
}

GTTFontFile* GTrueTypeFont::FontFile() { return face_->FontFile(); }

uint32_t GTrueTypeFont::TableLength(uint16_t index) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetTableLength(GTTFontData::kNoContext, index) : 0;
}

// Without a file the output argument is not written, so callers must check the result before using
// it. The three metric getters below behave the same way.
int32_t GTrueTypeFont::GetNumGlyphs(uint16_t& count) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetNumGlyphs(GTTFontData::kNoContext, count) : 0;
}

int32_t GTrueTypeFont::GetTypoDescender(int16_t& descender) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetTypoDescender(GTTFontData::kNoContext, descender) : 0;
}

int32_t GTrueTypeFont::GetHMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetHMetrics(GTTFontData::kNoContext, glyph, advance, sideBearing) : 0;
}

int32_t GTrueTypeFont::GetVMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetVMetrics(GTTFontData::kNoContext, glyph, advance, sideBearing) : 0;
}

uint16_t GTrueTypeFont::GlyphIndex(uint16_t code, int32_t encoding) { return face_->GlyphIndex(code, encoding); }

uint32_t GTrueTypeFont::GlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) {
  GTTFontFile* file = face_->FontFile();
  return file != nullptr ? file->GetGlyphData(GTTFontData::kNoContext, 1, glyph, out) : 0;
}

// Glyph 0 is not filtered out here as it is in DownloadCharacter; it goes on to Render, whose
// result is returned.
bool GTrueTypeFont::CharacterBitmap(uint16_t code, GlyphBitmap& out) {
  return face_->Render(GlyphIndex(code, Descriptor().glyphSelector), Descriptor().size, out);
}

uint32_t GTrueTypeFont::GlyphOutline(uint16_t glyph, std::vector<uint8_t>& record) {
  return face_->Outline(glyph, record);
}

template <class Medium>
void GTrueTypeFont::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, location_.StoredPath());
  model::WriteField(medium, location_.face);
}

// A stored path that would leave the font directory names no font.
template <class Medium>
void GTrueTypeFont::RestoreOwnPart(Medium& medium) {
  OLCString path;
  FontFileLocation location;
  // The reads follow the order of SaveOwnPart and fill locals, so a failed read leaves the font
  // with its former location and face.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, path) ||
      !model::ReadField(medium, location.face)) {
    return;
  }
  location.path.assign(path.Data(), path.Length());
  if (!plat::FontFileReader::IsInsideFontDirectory(location.path)) location.path.clear();
  location_ = std::move(location);
  // The old face was built for the old location, so it is replaced once location_ has its new
  // value.
  face_ = std::make_unique<TrueTypeFace>(location_);
}

template class PersistablePart<GTrueTypeFont, GDownloadableFont>;
