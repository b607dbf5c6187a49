/*
 * Answers requests for font tables, glyph images and outlines from the font file its location
 * names. Table reads go through Find, which opens the file and reads its directory on first use;
 * drawing goes through Renderer, which opens a renderer in the same way. Both work under opening_
 * and try only once, even after a failure, until RestoreOwnPart sets a new location and clears
 * what was opened. The record's own stored part is just the location.
 */
#include "writers/fonts/sources/GTTFontFileRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GDataBlock.h"
#include "ol/persistence/OLClassRegistration.h"
#include "platform/gdi/FontFileReader.h"
#include "platform/text/Locale.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTTFontFileRecord>, GTTFontFileRecord::kClassId,
                                       "GTTFontFileRecord");

constexpr uint32_t kOffsetTableBytes = 12;
constexpr uint32_t kDirectoryEntryBytes = 16;
constexpr uint8_t kCollectionTag[4] = {'t', 't', 'c', 'f'};
constexpr uint32_t kCollectionCountAt = 8;
constexpr uint32_t kCollectionOffsetsAt = 12;
constexpr uint32_t kTableCountAt = 4;

// The code page of a far-east encoding, 0 for any other.
UINT CodePageOf(int32_t encoding) {
  // Callers must test for 0 before converting, since Windows takes code page 0 as the system's
  // ANSI page.
  switch (encoding) {
    case 17: return 932;
    case 18:
    case 19: return 936;
    case 20:
    case 21: return 949;
    case 22: return 1361;
    case 23: return 950;
    default: return 0;
  }
}

// In these encodings the code is already a glyph index, so ProduceGlyph skips the character map.
bool IsGlyphIndexEncoding(int32_t encoding) { return encoding == 1 || (encoding >= 16 && encoding <= 23); }

void PutLittle16(uint8_t* at, int16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

std::unique_ptr<GDataBlock> ImageBlock(const plat::GlyphRenderer::Bitmap& bitmap) {
  const size_t size = GTTFontFileRecord::kImageHeaderBytes + bitmap.rows.size();
  auto* bytes = new uint8_t[size];
  // Five signed 16-bit values, low byte first, stand before the rows; an offset of -2 is stored as
  // FE FF.
  const int16_t header[] = {bitmap.xOffset, bitmap.yOffset, bitmap.width, bitmap.height, bitmap.advance};
  for (size_t i = 0; i < std::size(header); ++i) PutLittle16(bytes + 2 * i, header[i]);
  std::copy(bitmap.rows.begin(), bitmap.rows.end(), bytes + GTTFontFileRecord::kImageHeaderBytes);
  return std::make_unique<GDataBlock>(bytes, static_cast<uint32_t>(size), 1);
}

}  // namespace

GTTFontFileRecord::GTTFontFileRecord() : GTTFontFileRecord(0, FontFileLocation{}) {}

GTTFontFileRecord::GTTFontFileRecord(uint32_t key, FontFileLocation location)
    : PersistablePart<GTTFontFileRecord, GTTFontData>(key), location_(std::move(location)) {}

GTTFontFileRecord::~GTTFontFileRecord() = default;

MPersistentObject* GTTFontFileRecord::CreateSameKind() const { return new GTTFontFileRecord(); }

// The copy gets the key and location only and opens the file for itself at first use.
MPersistentObject* GTTFontFileRecord::CreateCopy() const { return new GTTFontFileRecord(Key(), location_); }

uint32_t GTTFontFileRecord::StoredSize() const {
  // Counts what SaveOwnPart writes (version, path and face), so the two must change together.
  return GTTFontData::StoredSize() + model::kWordBytes + model::TextStoredSize(location_.StoredPath()) +
         model::kWordBytes;
}

bool GTTFontFileRecord::IsEquivalentTo(const MPersistentObject* other) const {
  auto* record = dynamic_cast<const GTTFontFileRecord*>(other);
  return record != nullptr && record->location_ == location_ && GTTFontData::IsEquivalentTo(other);
}

// A collection names the offset table of each face; a plain font file is its one face.
// Entries beyond the file's end are not read, and an entry whose table does not lie in the
// file names no table.
void GTTFontFileRecord::ReadDirectory() {
  const uint64_t size = file_->Size();
  uint8_t header[kOffsetTableBytes];
  if (!file_->ReadAt(0, header)) return;
  uint64_t start = 0;
  if (std::memcmp(header, kCollectionTag, sizeof(kCollectionTag)) == 0) {
    uint8_t offset[4];
    // Face 2 of a collection has its offset at 12 + 4 * 2 = 20; a face past the count leaves the
    // record without tables.
    if (location_.face >= ttf::BigEndian32(header + kCollectionCountAt) ||
        !file_->ReadAt(kCollectionOffsetsAt + uint64_t{4} * location_.face, offset)) {
      return;
    }
    start = ttf::BigEndian32(offset);
    if (!file_->ReadAt(start, header)) return;
  } else if (location_.face != 0) {
    return;
  }
  // The 12 bytes at start were just read, so the subtraction cannot go below zero. The room caps
  // the count: a file of 1000 bytes with start 0 has room for 988 / 16 = 61 entries, whatever the
  // header claims.
  const uint64_t room = (size - start - kOffsetTableBytes) / kDirectoryEntryBytes;
  const uint64_t count = std::min<uint64_t>(ttf::BigEndian16(header + kTableCountAt), room);
  std::vector<uint8_t> entries(count * kDirectoryEntryBytes);
  if (!file_->ReadAt(start + kOffsetTableBytes, entries)) return;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries.data() + i * kDirectoryEntryBytes;
    const Table table{ttf::BigEndian32(entry + 8), ttf::BigEndian32(entry + 12)};
    // The sum is 64-bit, so a large offset cannot wrap past the check. Tags are packed with the
    // first byte lowest, as TableTag packs them, so its result can be passed to Find.
    if (uint64_t{table.offset} + table.length <= size) tables_.emplace(ttf::PackTag(entry), table);
  }
}

const GTTFontFileRecord::Table* GTTFontFileRecord::Find(uint32_t tag) {
  const std::lock_guard<std::mutex> held(opening_);
  if (!opened_) {
    // Set before the opening, so that a missing file is not tried again at each call.
    opened_ = true;
    file_ = plat::FontFileReader::Open(location_.path);
    if (file_) ReadDirectory();
  }
  auto found = tables_.find(tag);
  // The pointer is used after the lock is released, so tables_ must not change once filled; only a
  // restore clears it, and none may run beside a read.
  return found == tables_.end() ? nullptr : &found->second;
}

plat::GlyphRenderer* GTTFontFileRecord::Renderer() {
  const std::lock_guard<std::mutex> held(opening_);
  if (!rendererOpened_) {
    rendererOpened_ = true;
    renderer_ = plat::GlyphRenderer::Open(location_.path, location_.face);
  }
  return renderer_.get();
}

uint32_t GTTFontFileRecord::ReadTable(Context, uint32_t tag, std::unique_ptr<GDataBlock>& out, uint32_t length) {
  const Table* table = Find(tag);
  if (table == nullptr || length == 0) return 0;
  // The length is an upper limit: a longer request is cut to the table. file_ is not null once
  // Find has returned a table.
  const uint32_t count = std::min(length, table->length);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[count]);
  if (!file_->ReadAt(table->offset, {bytes.get(), count})) return 0;
  out = std::make_unique<GDataBlock>(bytes.release(), count, 1);
  return count;
}

uint32_t GTTFontFileRecord::ReadTablePart(Context, uint32_t tag, uint32_t offset, uint8_t* destination,
                                          uint32_t length) {
  const Table* table = Find(tag);
  // All or nothing, unlike ReadTable: in a table of 54 bytes, 4 bytes at 50 are read, but at 51
  // the call gives 0.
  if (table == nullptr || length == 0 || uint64_t{offset} + length > table->length) return 0;
  return file_->ReadAt(uint64_t{table->offset} + offset, {destination, length}) ? length : 0;
}

uint32_t GTTFontFileRecord::TableLength(Context, uint32_t tag) {
  const Table* table = Find(tag);
  return table == nullptr ? 0 : table->length;
}

int32_t GTTFontFileRecord::ProduceGlyph(Context context, int32_t, uint32_t glyphOrCode, uint32_t,
                                        std::unique_ptr<GDataBlock>& out, uint32_t, int32_t encoding,
                                        const GFontDescriptor* font) {
  // Glyphs are 16-bit here, so a larger value is refused instead of being cut by the casts below.
  if (font == nullptr || glyphOrCode > 0xFFFF) return 0;
  const uint16_t glyph = IsGlyphIndexEncoding(encoding)
                             ? static_cast<uint16_t>(glyphOrCode)
                             : MapCharToGlyph(context, 0, static_cast<uint16_t>(glyphOrCode), encoding);
  plat::GlyphRenderer::Bitmap bitmap;
  if (!RenderGlyph(glyph, font->size, 0, bitmap)) return 0;
  out = ImageBlock(bitmap);
  return 1;
}

bool GTTFontFileRecord::RenderGlyph(uint16_t glyph, int emHeight, int emWidth, plat::GlyphRenderer::Bitmap& out) {
  plat::GlyphRenderer* renderer = Renderer();
  return renderer != nullptr && renderer->Render(glyph, emHeight, emWidth, out);
}

bool GTTFontFileRecord::OutlineGlyph(uint16_t glyph, plat::GlyphRenderer::OutlineMetrics& metrics,
                                     plat::GlyphRenderer::OutlineSink& sink) {
  plat::GlyphRenderer* renderer = Renderer();
  return renderer != nullptr && renderer->Outline(glyph, metrics, sink);
}

// A code above 0xFF is a lead byte and a trail byte.
bool GTTFontFileRecord::ConvertToUnicode(uint16_t code, int32_t encoding, uint16_t& unicode) {
  const UINT codePage = CodePageOf(encoding);
  if (codePage == 0) return false;
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
  const bool wide = code > 0xFF;
  char16_t converted[2] = {};
  // The narrow case skips the zero high byte: 0x8140 passes both bytes, 0x41 only one. Exactly one
  // UTF-16 unit must result, or unicode stays as it was.
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, wide ? bytes : bytes + 1, wide ? 2 : 1, converted, 2) != 1) {
    return false;
  }
  unicode = converted[0];
  return true;
}

bool GTTFontFileRecord::ConvertFromUnicode(uint16_t unicode, int32_t encoding, uint16_t& code) {
  const UINT codePage = CodePageOf(encoding);
  if (codePage == 0) return false;
  const char16_t text[1] = {unicode};
  char bytes[2] = {};
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(codePage, 0, text, 1, bytes, 2, nullptr, &usedDefault);
  // Windows sets usedDefault when the code page lacks the character and a default stood in for it,
  // which does not count as a conversion.
  if (length < 1 || usedDefault) return false;
  // The bytes go through uint8_t because a char above 0x7F can be negative and would spread its
  // sign into the high byte; 0x81 and 0x40 give 0x8140.
  code = length == 1 ? static_cast<uint8_t>(bytes[0])
                     : static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]));
  return true;
}

template <class Medium>
void GTTFontFileRecord::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, location_.StoredPath());
  model::WriteField(medium, location_.face);
}

// A stored path that would leave the font directory names no font: the record answers from
// its caches alone.
template <class Medium>
void GTTFontFileRecord::RestoreOwnPart(Medium& medium) {
  OLCString path;
  uint32_t face = 0;
  // The fields are read into locals first, so a failed read leaves the location and what was
  // opened as they were.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, path) || !model::ReadField(medium, face)) {
    return;
  }
  std::string text(path.Data(), path.Length());
  if (!plat::FontFileReader::IsInsideFontDirectory(text)) text.clear();
  const std::lock_guard<std::mutex> held(opening_);
  location_ = FontFileLocation{std::move(text), face};
  // Without clearing these, the next Find or Renderer would go on answering from the file of the
  // old location.
  opened_ = false;
  rendererOpened_ = false;
  file_.reset();
  renderer_.reset();
  tables_.clear();
}

template class PersistablePart<GTTFontFileRecord, GTTFontData>;
