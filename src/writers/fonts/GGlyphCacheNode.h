#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/values/GDataBlock.h"
#include "writers/fonts/GCachedBytes.h"


// What a glyph cache keeps of one glyph: its raw data and a derived image of it, either of
// which may be absent. A copy duplicates the bytes.
//
// Stored after the persistent object's part: version (unsigned 32-bit, 1), the data's size
// and bytes, the image's size and bytes.
class GGlyphCacheNode : public Persistable<GGlyphCacheNode, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 870;
  static constexpr uint32_t kVersion = 1;

  GGlyphCacheNode() = default;
  // Each block given contributes its bytes (GDataBlock::Release) and is deleted.
  GGlyphCacheNode(std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image);
  GGlyphCacheNode(const GGlyphCacheNode& other);
  GGlyphCacheNode& operator=(const GGlyphCacheNode&) = delete;
  ~GGlyphCacheNode() override;

  uint32_t StoredSize() const override;
  // Equal persistent-object parts and equal data; the image is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Takes the other's data when this node has none, likewise the image; the other node is
  // deleted with whatever it kept.
  void MergeFrom(std::unique_ptr<GGlyphCacheNode> other);
  // Blocks lending the bytes, null when the part is absent.
  [[nodiscard]] std::unique_ptr<GDataBlock> Data() const { return data_.View(); }
  [[nodiscard]] std::unique_ptr<GDataBlock> Image() const { return image_.View(); }
  uint32_t DataSize() const { return data_.Size(); }
  uint32_t ImageSize() const { return image_.Size(); }

 private:
  friend class PersistablePart<GGlyphCacheNode, MPersistentObject>;

  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  GCachedBytes data_;
  GCachedBytes image_;
};

extern template class PersistablePart<GGlyphCacheNode, MPersistentObject>;
