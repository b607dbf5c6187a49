/*
 * Answers a font record's table queries from a TrueType file in memory. The constructor reads the
 * table directory once into a map from tag to offset and length, and the three query functions
 * look tables up there and count each call, found or not. Saving writes only a version word beyond
 * the base's part, so a restored record has an empty map and each of these queries gives 0.
 */
#include "MemoryFontRecord.h"

#include <algorithm>
#include <cstring>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GDataBlock.h"
#include "ol/persistence/OLClassRegistration.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MemoryFontRecord>, MemoryFontRecord::kClassId,
                                       "MemoryFontRecord");

constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kDirectoryEntryBytes = 16;

// The sum is taken in 64 bits so that two 32-bit values cannot wrap: 0xFFFFFFFF + 2 stays
// 0x100000001 instead of becoming 1.
bool Inside(uint64_t offset, uint64_t length, size_t size) { return offset + length <= size; }

}  // namespace

MemoryFontRecord::MemoryFontRecord() : MemoryFontRecord(0, {}) {}

// A directory that claims more entries than the file holds gives the entries present.
MemoryFontRecord::MemoryFontRecord(uint32_t key, std::vector<uint8_t> font)
    : PersistablePart<MemoryFontRecord, GTTFontData>(key), font_(std::move(font)) {
  if (font_.size() < kOffsetTableBytes) return;
  const uint16_t count = ttf::BigEndian16(font_.data() + 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kOffsetTableBytes + i * kDirectoryEntryBytes;
    if (!Inside(at, kDirectoryEntryBytes, font_.size())) break;
    const uint8_t* entry = font_.data() + at;
    // An entry is tag, checksum, offset and length, four bytes each; the checksum is passed over.
    const Table table{ttf::BigEndian32(entry + 8), ttf::BigEndian32(entry + 12)};
    // When a tag occurs twice, emplace keeps the first entry.
    if (Inside(table.offset, table.length, font_.size())) tables_.emplace(ttf::PackTag(entry), table);
  }
}

MPersistentObject* MemoryFontRecord::CreateSameKind() const { return new MemoryFontRecord(); }

MPersistentObject* MemoryFontRecord::CreateCopy() const { return new MemoryFontRecord(Key(), font_); }

// The extra word is the version SaveOwnPart writes; the two have to change together.
uint32_t MemoryFontRecord::StoredSize() const { return GTTFontData::StoredSize() + model::kWordBytes; }

const MemoryFontRecord::Table* MemoryFontRecord::Find(uint32_t tag) const {
  auto found = tables_.find(tag);
  return found == tables_.end() ? nullptr : &found->second;
}

uint32_t MemoryFontRecord::ReadTable(Context context, uint32_t tag, std::unique_ptr<GDataBlock>& out,
                                     uint32_t length) {
  ++tableReads;
  lastContext = context;
  const Table* table = Find(tag);
  if (table == nullptr || length == 0) return 0;
  const uint32_t count = std::min(length, table->length);
  auto* bytes = new uint8_t[count];
  std::memcpy(bytes, font_.data() + table->offset, count);
  out = std::make_unique<GDataBlock>(bytes, count, 1);
  return count;
}

uint32_t MemoryFontRecord::ReadTablePart(Context context, uint32_t tag, uint32_t offset, uint8_t* destination,
                                         uint32_t length) {
  ++partReads;
  lastContext = context;
  const Table* table = Find(tag);
  // Unlike ReadTable, which cuts a long request to the table's length, this refuses a range past
  // the end: offset 50 and length 8 in a 54-byte table give 0 and leave destination untouched.
  if (table == nullptr || length == 0 || !Inside(offset, length, table->length)) return 0;
  std::memcpy(destination, font_.data() + table->offset + offset, length);
  return length;
}

uint32_t MemoryFontRecord::TableLength(Context context, uint32_t tag) {
  ++lengthQueries;
  lastContext = context;
  const Table* table = Find(tag);
  return table == nullptr ? 0 : table->length;
}

int32_t MemoryFontRecord::ProduceGlyph(Context context, int32_t, uint32_t glyphOrCode, uint32_t characterCode,
                                       std::unique_ptr<GDataBlock>& out, uint32_t, int32_t, const GFontDescriptor*) {
  ++produced;
  lastContext = context;
  auto* image = new uint8_t[8];
  for (int i = 0; i < 4; ++i) {
    // Glyph 0x0124 with character 0x41 gives the bytes 24 01 00 00 41 00 00 00.
    image[i] = static_cast<uint8_t>(glyphOrCode >> (8 * i));
    image[4 + i] = static_cast<uint8_t>(characterCode >> (8 * i));
  }
  out = std::make_unique<GDataBlock>(image, 8, 1);
  return 1;
}

template <class Medium>
void MemoryFontRecord::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void MemoryFontRecord::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);
}

// SaveOwnPart and RestoreOwnPart are templates defined in this file, so the part that uses them is
// instantiated here; the header declares it extern.
template class PersistablePart<MemoryFontRecord, GTTFontData>;
