#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class GValueStore;

// Binary data of any length kept under one name N of a value store: N holds the chunk
// count c = size / 248 + 1 as a REG_DWORD, and "N:0" to "N:<c-1>" hold the data as
// REG_BINARY pieces of 248 bytes, the last one the rest (possibly empty).
//
// A save writes the chunks first and the count last, and puts back what it overwrote when
// a write fails, so the blob stored before stays readable. Loads refuse counts whose
// chunks cannot exist and any missing or foreign chunk, and allocate only for chunks that
// are present.
class GChunkedBlob {
 public:
  static constexpr uint32_t kChunkSize = 248;
  // The largest count whose size in bytes a 32-bit size can state.
  static constexpr uint32_t kMaxCount = UINT32_MAX / kChunkSize;

  static uint32_t ChunkCount(uint32_t size) { return size / kChunkSize + 1; }
  static OLWString ChunkName(const OLWString& name, uint32_t index);

  [[nodiscard]] static bool Save(GValueStore& store, const OLWString& name, std::span<const BYTE> data);
  // With no buffer (or a size of 0) `size` receives the upper bound count × 248 (answer
  // true); a buffer smaller than that bound receives nothing, `size` the bound (answer
  // false); otherwise `size` receives the bytes read. Other failures leave `size` as it was.
  [[nodiscard]] static bool Load(GValueStore& store, const OLWString& name, void* buffer, uint32_t bufferSize,
                                 uint32_t& size);
  // The whole blob, or nullopt.
  [[nodiscard]] static std::optional<std::vector<BYTE>> LoadAll(GValueStore& store, const OLWString& name);
  // True when anything of a blob is kept under the name, whole or not: its count (of
  // whatever type or value) or its first chunk. A blob that does not load but is stored
  // is damaged, not absent.
  [[nodiscard]] static bool IsStored(GValueStore& store, const OLWString& name);

 private:
  // The stored count when the blob's last chunk is present; nullopt otherwise.
  static std::optional<uint32_t> PresentCount(GValueStore& store, const OLWString& name);
};
