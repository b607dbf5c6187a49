#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/records/GRecordRef.h"
#include "ol/lists/OLDlistLink.h"

// A link of a composite record's child list: it holds a counted reference to the record.
struct GRecordLink : OLDlistLink {
  GRecordRef record;
};

// The links of one child list, carved from a few blocks that grow as the list grows, so
// that a stored or restored record costs no allocation of its own for its link. A link
// given back waits on a free chain for the next record; the blocks go only with the pool
// or when every link is back (a whole list dropped at once).
class GRecordLinkPool {
 public:
  GRecordLinkPool() = default;
  GRecordLinkPool(const GRecordLinkPool&) = delete;
  GRecordLinkPool& operator=(const GRecordLinkPool&) = delete;

  // A link holding `record`, not yet in any list.
  [[nodiscard]] GRecordLink* Take(const GRecordRef& record) {
    GRecordLink* link = freeChain_ != nullptr ? TakeFromFreeChain() : CarveLink();
    link->next = nullptr;
    link->prev = nullptr;
    link->record = record;
    return link;
  }
  // Releases the link's record and keeps the link for the next Take.
  void GiveBack(GRecordLink* link);
  // Frees every block: each link must be back, or no longer be used.
  void FreeAll();

 private:
  GRecordLink* TakeFromFreeChain() {
    auto* link = static_cast<GRecordLink*>(freeChain_);
    freeChain_ = freeChain_->next;
    return link;
  }
  GRecordLink* CarveLink() {
    return carved_ < lastBlockSize_ ? &blocks_.back()[carved_++] : CarveFromNewBlock();
  }
  GRecordLink* CarveFromNewBlock();

  std::vector<std::unique_ptr<GRecordLink[]>> blocks_;
  uint32_t carved_ = 0;  // links handed out of the last block so far
  uint32_t lastBlockSize_ = 0;
  OLDlistLink* freeChain_ = nullptr;
};
