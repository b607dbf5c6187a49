/*
 * Keeps glyph nodes in a sparse two-level table that can be copied, compared, merged, saved and
 * restored. Put, the copy, the merge and the restore make pages through PageAt, while Get leaves
 * an absent page absent. Saving and restoring walk pages and entries in the same order, with a
 * flag before each optional part, so StoredSize, SaveOwnPart and RestoreOwnPart have to change
 * together. A restore fills a separate set of pages and swaps it in at the end.
 */
#include "writers/fonts/GGlyphCache.h"

#include <utility>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GGlyphCache>, GGlyphCache::kClassId,
                                       "GGlyphCache");

constexpr int32_t kPresent = 1;
constexpr int32_t kAbsent = 0;
// Version, page count, entries per page and stored count.
constexpr uint32_t kHeaderBytes = 4 + 2 + 2 + 4;
// The width of the int32_t flags above, as StoredSize counts them.
constexpr uint32_t kFlagBytes = 4;

// The high byte picks the page and the low byte the entry: glyph 0x1234 (4660) is in page 18 at
// entry 52, as 18 * 256 + 52 = 4660.
uint32_t PageOf(uint16_t glyph) { return glyph >> 8; }
uint32_t EntryOf(uint16_t glyph) { return glyph & 0xFFu; }

}  // namespace

GGlyphCache::GGlyphCache() = default;

GGlyphCache::GGlyphCache(const GGlyphCache& other) : Persistable(other), storedCount_(other.storedCount_) {
  for (uint32_t p = 0; p < kPageCount; ++p) {
    if (!other.pages_[p]) continue;
    // Made even when the source page has no nodes, because IsEquivalentTo tells an empty page from
    // an absent one.
    Page& page = PageAt(pages_, p);
    for (uint32_t e = 0; e < kEntriesPerPage; ++e) {
      if ((*other.pages_[p])[e]) page[e] = std::make_unique<GGlyphCacheNode>(*(*other.pages_[p])[e]);
    }
  }
}

GGlyphCache::~GGlyphCache() = default;

uint32_t GGlyphCache::StoredSize() const {
  OLSaveTableScope table;
  // An absent page costs its flag alone, so a cache without pages adds 12 + 256 * 4 = 1036 bytes
  // to the base part. A present page adds 256 entry flags, 1024 bytes, besides its nodes.
  uint32_t size = MPersistentObject::StoredSize() + kHeaderBytes + kPageCount * kFlagBytes;
  for (const auto& page : pages_) {
    if (!page) continue;
    for (const auto& node : *page) size += kFlagBytes + (node ? model::ReferenceSize(node.get()) : 0);
  }
  return size;
}

bool GGlyphCache::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != kClassId || !MPersistentObject::IsEquivalentTo(other)) return false;
  // The stored count is not compared, so caches filled by different numbers of puts can be
  // equivalent.
  const auto& cache = static_cast<const GGlyphCache&>(*other);
  for (uint32_t p = 0; p < kPageCount; ++p) {
    const Page* mine = pages_[p].get();
    const Page* theirs = cache.pages_[p].get();
    // Each cache owns its own pages, so equal pointers here mean that both pages are absent.
    if (mine == theirs) continue;
    if (mine == nullptr || theirs == nullptr) return false;
    for (uint32_t e = 0; e < kEntriesPerPage; ++e) {
      const GGlyphCacheNode* a = (*mine)[e].get();
      const GGlyphCacheNode* b = (*theirs)[e].get();
      if (a == b) continue;
      if (a == nullptr || b == nullptr || !a->IsEquivalentTo(b)) return false;
    }
  }
  return true;
}

// A null node is counted and makes its page as well, but leaves the entry as it was.
void GGlyphCache::Put(uint16_t glyph, std::unique_ptr<GGlyphCacheNode> node) {
  ++storedCount_;
  auto& entry = PageAt(pages_, PageOf(glyph))[EntryOf(glyph)];
  if (entry) {
    entry->MergeFrom(std::move(node));
  } else {
    entry = std::move(node);
  }
}

// Later puts for the glyph merge into the same node, so the returned pointer survives them. A
// successful restore replaces the pages and destroys the node.
GGlyphCacheNode* GGlyphCache::Get(uint16_t glyph) const {
  const auto& page = pages_[PageOf(glyph)];
  return page ? (*page)[EntryOf(glyph)].get() : nullptr;
}

void GGlyphCache::MergeFrom(GGlyphCache& other) {
  if (&other == this) return;
  for (uint32_t p = 0; p < kPageCount; ++p) {
    if (!other.pages_[p]) continue;
    Page& mine = PageAt(pages_, p);
    Page& theirs = *other.pages_[p];
    for (uint32_t e = 0; e < kEntriesPerPage; ++e) {
      // Unlike Put, this does not combine two nodes of the same glyph: this cache keeps its own,
      // and the other's stays where it was.
      if (!mine[e] && theirs[e]) mine[e] = std::move(theirs[e]);
    }
  }
}

GGlyphCache::Page& GGlyphCache::PageAt(Pages& pages, uint32_t page) {
  // The checked access throws for a page number of 256 or more.
  auto& slot = pages.at(page);
  if (!slot) slot = std::make_unique<Page>();
  return *slot;
}

template <class Medium>
void GGlyphCache::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, static_cast<uint16_t>(kPageCount));
  model::WriteField(medium, static_cast<uint16_t>(kEntriesPerPage));
  model::WriteField(medium, storedCount_);
  for (const auto& page : pages_) {
    model::WriteField(medium, page ? kPresent : kAbsent);
    if (!page) continue;
    for (const auto& node : *page) {
      model::WriteField(medium, node ? kPresent : kAbsent);
      if (node) model::WriteObject(medium, node.get());
    }
  }
}

// Restores into new pages and takes them over only when every page arrived. Counts beyond
// the cache's shape are damaged data. A page is made when its first node is read.
template <class Medium>
void GGlyphCache::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint16_t pageCount = 0;
  uint16_t entries = 0;
  uint32_t storedCount = 0;
  if (!model::ReadField(medium, pageCount) || !model::ReadField(medium, entries) ||
      !model::ReadField(medium, storedCount)) {
    return;
  }
  // Smaller counts are accepted: data with 128 pages fills pages 0 to 127 and leaves the rest
  // absent.
  if (pageCount > kPageCount || entries > kEntriesPerPage) {
    model::FailRestore(medium);
    return;
  }
  Pages pages;
  for (uint32_t p = 0; p < pageCount; ++p) {
    if (!RestorePage(medium, pages, p, entries)) return;
  }
  // The count changes together with the pages, so a failure above leaves the old cache whole.
  storedCount_ = storedCount;
  pages_ = std::move(pages);
}

// False stops the whole restore; true also covers an absent page, which has no entry flags to
// read.
template <class Medium>
bool GGlyphCache::RestorePage(Medium& medium, Pages& pages, uint32_t page, uint32_t entries) {
  int32_t pagePresent = 0;
  if (!model::ReadField(medium, pagePresent)) return false;
  if (pagePresent != kPresent) return true;
  for (uint32_t e = 0; e < entries; ++e) {
    int32_t nodePresent = 0;
    if (!model::ReadField(medium, nodePresent)) return false;
    if (nodePresent != kPresent) continue;
    std::unique_ptr<GGlyphCacheNode> node;
    if (!model::RestoreOwnedObject(medium, node)) return false;
    PageAt(pages, page)[e] = std::move(node);
  }
  return true;
}

// The part's code calls the private save and restore templates, whose bodies are in this file, so
// it is instantiated here; the header's extern declaration keeps other files from doing so.
template class PersistablePart<GGlyphCache, MPersistentObject>;
