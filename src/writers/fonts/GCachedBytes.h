#pragma once

#include <cstdint>
#include <memory>

#include "model/values/GDataBlock.h"

class OLBinaryFile;
class OLInStream;
class OLOutStream;

// Bytes a font cache keeps: an owned buffer and its size, no buffer when the size is 0.
// The buffer never moves while the bytes are held, also when they pass from one cache to
// another, so that the views handed out stay valid for the cache's lifetime.
//
// Stored as the size (unsigned 32-bit) followed by that many bytes.
class GCachedBytes {
 public:
  GCachedBytes() = default;
  // Takes the block's bytes (an owning block gives up its buffer, a lending one is copied);
  // the block stays the caller's. No block, an empty one or one whose bytes could not be
  // copied gives no bytes.
  explicit GCachedBytes(GDataBlock* block);
  // The moved-from side is left without bytes.
  GCachedBytes(GCachedBytes&& other) noexcept;
  GCachedBytes& operator=(GCachedBytes&& other) noexcept;
  GCachedBytes(const GCachedBytes&) = delete;
  GCachedBytes& operator=(const GCachedBytes&) = delete;
  ~GCachedBytes();

  // A duplicate with a buffer of its own.
  [[nodiscard]] GCachedBytes Copy() const;
  uint32_t Size() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }
  // A new block lending the bytes (it does not own them); null when there are none.
  [[nodiscard]] std::unique_ptr<GDataBlock> View() const;
  // Equal sizes and equal bytes (or the same buffer).
  bool HasSameBytesAs(const GCachedBytes& other) const;

  void Save(OLOutStream& stream) const;
  void Save(OLBinaryFile& file) const;
  // Changes nothing unless the size and every byte arrived.
  [[nodiscard]] bool Restore(OLInStream& stream);
  [[nodiscard]] bool Restore(OLBinaryFile& file);
  // Size word and bytes.
  uint32_t StoredSize() const { return 4 + size_; }

 private:
  template <class Medium>
  void SaveTo(Medium& medium) const;
  template <class Medium>
  bool RestoreFrom(Medium& medium);

  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
};
