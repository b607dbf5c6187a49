// The table access of a font-file record: whole tables and byte ranges, served from the
// table cache when the table was read before.

#include <cstring>

#include "model/values/GDataBlock.h"
#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/GTTTableCache.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

// Whether `length` bytes from `offset` lie inside `size` bytes, without overflowing.
bool RangeInside(uint32_t offset, uint32_t length, uint32_t size) {
  // The sum is taken in 64 bits: offset 0xFFFFFFFF with length 2 would wrap to 1 in 32 bits and
  // pass as inside.
  return static_cast<uint64_t>(offset) + length <= size;
}

// A block of length 0 stands in the cache for a table the font does not have.
std::unique_ptr<GDataBlock> EmptyBlock() { return std::make_unique<GDataBlock>(nullptr, 0, 1); }

// Whether a read brought the whole table.
bool ReadWhole(uint32_t count, const std::unique_ptr<GDataBlock>& block, uint32_t size) {
  return count == size && block != nullptr && block->Size() >= size && (size == 0 || block->Data() != nullptr);
}

}  // namespace

int32_t GTTFontData::HasRequiredTables(Context context) {
  // The lengths come straight from TableLength, not from the cache, and the first missing table
  // ends the search.
  for (uint16_t index : ttf::kRequiredTables) {
    if (TableLength(context, ttf::TableTag(index)) == 0) return 0;
  }
  return 1;
}

// True with length 0 means the table is known to be absent; false means only that nothing is
// cached for it yet.
bool GTTFontData::GetCachedTable(uint16_t index, uint32_t& length, std::unique_ptr<GDataBlock>& out) const {
  if (tableCache_ == nullptr) return false;
  std::unique_ptr<GDataBlock> view = tableCache_->Get(index);
  if (view == nullptr) return false;
  length = view->Size();
  out = std::move(view);
  return true;
}

void GTTFontData::PutTable(uint16_t index, std::unique_ptr<GDataBlock> block) {
  if (tableCache_ == nullptr) tableCache_ = std::make_unique<GTTTableCache>();
  const uint32_t before = tableCache_->StoredCount();
  tableCache_->Put(index, std::move(block));
  // The revision rises only when the cache really gained an entry, because a saved handle uses it
  // to tell how full the record was.
  if (tableCache_->StoredCount() > before) ++revision_;
}

// A table once cached is answered from the cache alone, so a slot is never filled twice.
uint32_t GTTFontData::ReadTableBytes(Context context, uint16_t index, uint32_t offset, int32_t cache,
                                     uint8_t* destination, uint32_t length) {
  uint32_t cachedSize = 0;
  std::unique_ptr<GDataBlock> cached;
  if (GetCachedTable(index, cachedSize, cached)) {
    if (length == 0 || !RangeInside(offset, length, cachedSize)) return 0;
    std::memcpy(destination, cached->Data() + offset, length);
    return length;
  }
  const uint32_t tag = ttf::TableTag(index);
  // Without caching the range goes to ReadTablePart unchecked, and the count it returns is the
  // answer.
  if (cache == 0 || IsCachingAllowed() == 0) return ReadTablePart(context, tag, offset, destination, length);
  const uint32_t size = TableLength(context, tag);
  if (size == 0) {
    // Storing the absence lets later calls stop at the cache lookup above.
    PutTable(index, EmptyBlock());
    return 0;
  }
  // Checked before the table is loaded, so a bad range costs no read.
  if (length == 0 || !RangeInside(offset, length, size)) return 0;
  // A table of this size or more is not kept, so only the wanted bytes are read.
  if (size >= kUncachedTableSize) return ReadTablePart(context, tag, offset, destination, length);
  std::unique_ptr<GDataBlock> table;
  if (!ReadWhole(ReadTable(context, tag, table, size), table, size)) return 0;
  // The copy has to come before the move, which leaves `table` null.
  std::memcpy(destination, table->Data() + offset, length);
  PutTable(index, std::move(table));
  return length;
}

uint32_t GTTFontData::GetTable(Context context, uint16_t index, int32_t cache, std::unique_ptr<GDataBlock>& out) {
  uint32_t cachedSize = 0;
  std::unique_ptr<GDataBlock> cached;
  if (GetCachedTable(index, cachedSize, cached)) {
    // For a table cached as absent, `out` stays as the caller passed it.
    if (cachedSize != 0) out = std::move(cached);
    return cachedSize;
  }
  const uint32_t tag = ttf::TableTag(index);
  const bool caching = cache != 0 && IsCachingAllowed() != 0;
  const uint32_t size = TableLength(context, tag);
  if (size == 0) {
    if (caching) {
      out = EmptyBlock();
      PutTable(index, EmptyBlock());
    }
    return 0;
  }
  std::unique_ptr<GDataBlock> table;
  // A short read leaves `out` and the cache untouched, so the next call tries the font again.
  if (!ReadWhole(ReadTable(context, tag, table, size), table, size)) return 0;
  if (caching && size < kUncachedTableSize) {
    // The block now belongs to the cache, so the caller is given what the cache hands out for it.
    PutTable(index, std::move(table));
    (void)GetCachedTable(index, cachedSize, out);
  } else {
    // An uncached block goes to the caller, who becomes its only owner.
    out = std::move(table);
  }
  return size;
}

// Neither loads the table nor caches an absence.
uint32_t GTTFontData::GetTableLength(Context context, uint16_t index) {
  uint32_t cachedSize = 0;
  std::unique_ptr<GDataBlock> cached;
  if (GetCachedTable(index, cachedSize, cached)) return cachedSize;
  return TableLength(context, ttf::TableTag(index));
}

uint32_t GTTFontData::GetFontBBox(Context context, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax) {
  constexpr uint32_t kBoxOffset = 36;
  uint8_t box[8] = {};
  // Bytes 36 to 43 of head hold the four corners as big-endian 16-bit values; on a short read the
  // outputs keep their old values.
  if (ReadTableBytes(context, ttf::kHead, kBoxOffset, 1, box, sizeof box) != sizeof box) return 0;
  // The cast restores the sign: bytes FF 38 read as 65336 and become -200.
  xMin = static_cast<int16_t>(ttf::BigEndian16(box));
  yMin = static_cast<int16_t>(ttf::BigEndian16(box + 2));
  xMax = static_cast<int16_t>(ttf::BigEndian16(box + 4));
  yMax = static_cast<int16_t>(ttf::BigEndian16(box + 6));
  return sizeof box;
}
