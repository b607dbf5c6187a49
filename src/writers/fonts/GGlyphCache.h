#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "writers/fonts/GGlyphCacheNode.h"

// What a font-file record keeps of its glyphs, one node per 16-bit glyph index, in 256
// pages of 256 entries: glyph g lives in page g / 256 at entry g % 256, and a page is
// allocated only when a node lands in it. Nothing is ever evicted. A copy duplicates the
// pages and nodes.
//
// Stored after the persistent object's part: version (unsigned 32-bit, 1), page count and
// entries per page (unsigned 16-bit, 256 each), stored count (unsigned 32-bit), then per
// page a present flag (signed 32-bit) and, for a present page, per entry a present flag and
// the node as an object reference.
class GGlyphCache : public Persistable<GGlyphCache, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 869;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kPageCount = 256;
  static constexpr uint32_t kEntriesPerPage = 256;

  GGlyphCache();
  GGlyphCache(const GGlyphCache& other);
  GGlyphCache& operator=(const GGlyphCache&) = delete;
  ~GGlyphCache() override;

  uint32_t StoredSize() const override;
  // Equal persistent-object parts, the same pages present, and in them the same entries
  // present with equivalent nodes. An empty page on one side only is a difference.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Stores the node at the glyph's entry, or lets the node already there absorb it
  // (GGlyphCacheNode::MergeFrom); the put is counted either way.
  void Put(uint16_t glyph, std::unique_ptr<GGlyphCacheNode> node);
  // The node at the glyph's entry (lent), or null.
  GGlyphCacheNode* Get(uint16_t glyph) const;
  // Every put ever made.
  uint32_t StoredCount() const { return storedCount_; }
  // For every page the other has, makes the page here and moves each node the other has
  // and this cache lacks; the other's entry becomes empty. The stored counts stay.
  void MergeFrom(GGlyphCache& other);
  bool HasPage(uint32_t page) const { return pages_.at(page) != nullptr; }

 private:
  friend class PersistablePart<GGlyphCache, MPersistentObject>;

  using Page = std::array<std::unique_ptr<GGlyphCacheNode>, kEntriesPerPage>;
  using Pages = std::array<std::unique_ptr<Page>, kPageCount>;

  static Page& PageAt(Pages& pages, uint32_t page);

  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  bool RestorePage(Medium& medium, Pages& pages, uint32_t page, uint32_t entries);

  uint32_t storedCount_ = 0;
  Pages pages_;
};

extern template class PersistablePart<GGlyphCache, MPersistentObject>;
