/*
 * Splits a byte sequence into numbered values of a store and joins them again. Save rewrites the
 * chunks that differ, commits with the count and only then trims leftovers, so until that commit
 * the old count still stands. Both loaders start from PresentCount, which vets the count cheaply
 * by probing its last chunk, then walk the chunks in index order and give up at the first one that
 * cannot be read.
 */
#include "winnt40/GChunkedBlob.h"

#include <algorithm>
#include <string>

#include "platform/registry/RegistryApi.h"
#include "winnt40/GValueStore.h"

namespace {

std::optional<std::vector<BYTE>> ReadChunk(GValueStore& store, const OLWString& name, uint32_t index) {
  return store.ReadBytes(GChunkedBlob::ChunkName(name, index), REG_BINARY, GChunkedBlob::kChunkSize);
}

// Puts the chunks 0 to `touched` - 1 back as they were before a failed save: the old
// bytes where there were some, nothing where there were none.
void PutBack(GValueStore& store, const OLWString& name, const std::vector<std::optional<std::vector<BYTE>>>& old,
             uint32_t touched) {
  for (uint32_t i = 0; i < touched; ++i) {
    const OLWString chunk = GChunkedBlob::ChunkName(name, i);
    // An index past the end of old, or an old chunk that could not be read, has no bytes to
    // restore, so the value is deleted.
    if (i < old.size() && old[i]) {
      (void)store.WriteBytes(chunk, REG_BINARY, *old[i]);
    } else {
      (void)store.DeleteValue(chunk);
    }
  }
}

}  // namespace

OLWString GChunkedBlob::ChunkName(const OLWString& name, uint32_t index) {
  OLWString chunk = name;
  const char16_t separator = u':';
  chunk.Append(&separator, 1);
  for (char digit : std::to_string(index)) {
    const char16_t unit = static_cast<char16_t>(digit);
    chunk.Append(&unit, 1);
  }
  return chunk;
}

bool GChunkedBlob::Save(GValueStore& store, const OLWString& name, std::span<const BYTE> data) {
  // 500 bytes give 500 / 248 + 1 = 3 chunks of 248, 248 and 4 bytes; 496 bytes also give 3, the
  // last one empty, and no data gives one empty chunk.
  const uint32_t count = ChunkCount(static_cast<uint32_t>(data.size()));
  const std::optional<uint32_t> storedCount = store.ReadDword(name);
  const uint32_t oldCount = storedCount.value_or(0);
  // What the new chunks overwrite, kept to be put back if a write fails.
  std::vector<std::optional<std::vector<BYTE>>> old;
  for (uint32_t i = 0; i < std::min(count, oldCount); ++i) old.push_back(ReadChunk(store, name, i));
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * kChunkSize;
    const std::span<const BYTE> piece = data.subspan(at, std::min<size_t>(kChunkSize, data.size() - at));
    // A chunk that holds these bytes already is left as it is.
    if (i < old.size() && old[i] && std::ranges::equal(*old[i], piece)) continue;
    if (!store.WriteBytes(ChunkName(name, i), REG_BINARY, piece)) {
      // i + 1 covers the chunk whose write just failed as well as those before it.
      PutBack(store, name, old, i + 1);
      return false;
    }
  }
  // When a blob shrinks from 3 chunks to 2, chunk 2 is still in place here, so putting chunks 0
  // and 1 back is enough to have the old blob again.
  if (storedCount != count && !store.WriteDword(name, count)) {
    PutBack(store, name, old, count);
    return false;
  }
  // The old surplus goes; a stored count may be anything, so deleting stops at the first
  // chunk that is not there.
  for (uint32_t i = count; i < oldCount && store.DeleteValue(ChunkName(name, i)); ++i) {
  }
  return true;
}

std::optional<uint32_t> GChunkedBlob::PresentCount(GValueStore& store, const OLWString& name) {
  const std::optional<uint32_t> count = store.ReadDword(name);
  // The upper limit keeps the count × 248 in Load within 32 bits: 17318416 × 248 = 4294967168.
  if (!count || *count == 0 || *count > kMaxCount) return std::nullopt;
  if (!ReadChunk(store, name, *count - 1)) return std::nullopt;
  return count;
}

bool GChunkedBlob::IsStored(GValueStore& store, const OLWString& name) {
  return store.HoldsValue(name) || store.HoldsValue(ChunkName(name, 0));
}

bool GChunkedBlob::Load(GValueStore& store, const OLWString& name, void* buffer, uint32_t bufferSize,
                        uint32_t& size) {
  const std::optional<uint32_t> count = PresentCount(store, name);
  if (!count) return false;
  const uint32_t bound = *count * kChunkSize;
  if (buffer == nullptr || bufferSize == 0) {
    size = bound;
    return true;
  }
  // The bound decides, not the true length: a 500-byte blob in 3 chunks asks for 744 bytes, so a
  // 600-byte buffer is refused.
  if (bound > bufferSize) {
    size = bound;
    return false;
  }
  BYTE* out = static_cast<BYTE*>(buffer);
  uint32_t total = 0;
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::vector<BYTE>> chunk = ReadChunk(store, name, i);
    if (!chunk) return false;
    // The copy relies on ReadChunk handing back at most kChunkSize bytes; the bound tested above
    // then covers all chunks together.
    std::copy(chunk->begin(), chunk->end(), out + total);
    total += static_cast<uint32_t>(chunk->size());
  }
  size = total;
  return true;
}

std::optional<std::vector<BYTE>> GChunkedBlob::LoadAll(GValueStore& store, const OLWString& name) {
  const std::optional<uint32_t> count = PresentCount(store, name);
  if (!count) return std::nullopt;
  std::vector<BYTE> data;
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::vector<BYTE>> chunk = ReadChunk(store, name, i);
    if (!chunk) return std::nullopt;
    data.insert(data.end(), chunk->begin(), chunk->end());
  }
  return data;
}
