/*
 * Answers width and glyph queries for character codes from one font file. The stored encoding_
 * selects how a code maps to a glyph; widths are scaled by em_, while glyph images use the size
 * passed in the call. Results go into the caller's buffers, images as a little-endian header
 * followed by the rows. Location, em and encoding are saved and compared for equivalence, and
 * face_ is rebuilt from the location after a copy or restore.
 */
#include "writers/fonts/sources/GTrueTypeMetrics.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "platform/gdi/FontFileReader.h"
#include "writers/fonts/sources/GTTFontFileRecord.h"
#include "writers/fonts/sources/TrueTypeFace.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTrueTypeMetrics>, GTrueTypeMetrics::kClassId,
                                       "GTrueTypeMetrics");

// Stored size of em_, a 16-bit field; StoredSize counts the encoding as a full word.
constexpr uint32_t kEmBytes = 2;

// Writes the low byte first: -2 is 0xFFFE and becomes FE FF. The vector must already reach past at
// + 1, since nothing is resized here.
void PutLittle16At(std::vector<uint8_t>& bytes, size_t at, int16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

}  // namespace

GTrueTypeMetrics::GTrueTypeMetrics() : face_(std::make_unique<TrueTypeFace>(location_)) {}

// The face is built from the member, not from the parameter, which has been moved from by then.
GTrueTypeMetrics::GTrueTypeMetrics(FontFileLocation location, int16_t em, int32_t encoding)
    : location_(std::move(location)), em_(em), encoding_(encoding), face_(std::make_unique<TrueTypeFace>(location_)) {}

GTrueTypeMetrics::GTrueTypeMetrics(const GTrueTypeMetrics& other)
    : Persistable(other),
      location_(other.location_),
      em_(other.em_),
      encoding_(other.encoding_),
      face_(std::make_unique<TrueTypeFace>(location_)) {}

GTrueTypeMetrics::~GTrueTypeMetrics() = default;

uint32_t GTrueTypeMetrics::StoredSize() const {
  return MPersistentObject::StoredSize() + model::kWordBytes + model::TextStoredSize(location_.StoredPath()) +
         model::kWordBytes + kEmBytes + model::kWordBytes;
}

bool GTrueTypeMetrics::IsEquivalentTo(const MPersistentObject* other) const {
  auto* provider = dynamic_cast<const GTrueTypeMetrics*>(other);
  return provider != nullptr && MPersistentObject::IsEquivalentTo(other) && provider->location_ == location_ &&
         provider->em_ == em_ && provider->encoding_ == encoding_;
}

bool GTrueTypeMetrics::GetWidths(int32_t deviceHandle, uint16_t first, uint16_t last, std::span<int16_t> widths) {
  // The range includes both ends, so codes 32 to 126 need room for 95 widths.
  if (last < first || widths.size() < static_cast<size_t>(last - first) + 1) return false;
  // The counter is wider than the codes: a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end when last is 0xFFFF.
  for (uint32_t code = first; code <= last; ++code) {
    // The first failure ends the loop, leaving the widths before it already written.
    if (!GetWidth(deviceHandle, static_cast<uint16_t>(code), widths[code - first])) return false;
  }
  return true;
}

bool GTrueTypeMetrics::GetWidth(int32_t, uint16_t code, int16_t& width) {
  return face_->Advance(code, encoding_, em_, width);
}

uint32_t GTrueTypeMetrics::GlyphDataA(int32_t, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) {
  plat::GlyphRenderer::Bitmap bitmap;
  // The range test comes first so that the cast cannot turn a large code into another character.
  // On failure data keeps its former content.
  if (code > 0xFFFF || !face_->Render(face_->GlyphIndex(static_cast<uint16_t>(code), encoding_), sizeValue, bitmap)) {
    return 0;
  }
  // Drops old content and makes room for the five 16-bit header values at offsets 0 to 8. An image
  // 10 bits wide with 12 rows has 4 bytes a row, so the result is 10 + 48 = 58 bytes.
  data.assign(GTTFontFileRecord::kImageHeaderBytes, 0);
  const int16_t header[] = {bitmap.xOffset, bitmap.yOffset, bitmap.width, bitmap.height, bitmap.advance};
  for (size_t i = 0; i < std::size(header); ++i) PutLittle16At(data, 2 * i, header[i]);
  data.insert(data.end(), bitmap.rows.begin(), bitmap.rows.end());
  return static_cast<uint32_t>(data.size());
}

// The size argument is ignored, so the outline is the same whatever size is asked.
uint32_t GTrueTypeMetrics::GlyphDataB(int32_t, int16_t, uint32_t code, std::vector<uint8_t>& data) {
  if (code > 0xFFFF) return 0;
  return face_->Outline(face_->GlyphIndex(static_cast<uint16_t>(code), encoding_), data);
}

template <class Medium>
void GTrueTypeMetrics::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, location_.StoredPath());
  model::WriteField(medium, location_.face);
  model::WriteField(medium, em_);
  model::WriteField(medium, encoding_);
}

// A stored path that would leave the font directory names no font.
template <class Medium>
void GTrueTypeMetrics::RestoreOwnPart(Medium& medium) {
  OLCString path;
  FontFileLocation location;
  int16_t em = 0;
  int32_t encoding = 0;
  // All fields are read into locals in the order they were saved, and the members change together
  // only after the last read succeeds.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, path) ||
      !model::ReadField(medium, location.face) || !model::ReadField(medium, em) ||
      !model::ReadField(medium, encoding)) {
    return;
  }
  location.path.assign(path.Data(), path.Length());
  if (!plat::FontFileReader::IsInsideFontDirectory(location.path)) location.path.clear();
  location_ = std::move(location);
  em_ = em;
  encoding_ = encoding;
  face_ = std::make_unique<TrueTypeFace>(location_);
}

template class PersistablePart<GTrueTypeMetrics, GFontMetricsProvider>;
