#include "model/records/GRecordLinkPool.h"

#include <algorithm>

namespace {

// The first block serves the small composites of nested commands; a page's index
// doubles it up to the largest block.
constexpr uint32_t kFirstBlockLinks = 4;
constexpr uint32_t kLargestBlockLinks = 512;

}  // namespace

// The last block is used up (or there is none yet: both counts are 0).
GRecordLink* GRecordLinkPool::CarveFromNewBlock() {
  lastBlockSize_ = blocks_.empty() ? kFirstBlockLinks : std::min(2 * lastBlockSize_, kLargestBlockLinks);
  blocks_.push_back(std::make_unique<GRecordLink[]>(lastBlockSize_));
  carved_ = 0;
  return &blocks_.back()[carved_++];
}

void GRecordLinkPool::GiveBack(GRecordLink* link) {
  link->record.Reset();
  link->prev = nullptr;
  link->next = freeChain_;
  freeChain_ = link;
}

void GRecordLinkPool::FreeAll() {
  blocks_.clear();
  carved_ = 0;
  lastBlockSize_ = 0;
  freeChain_ = nullptr;
}
