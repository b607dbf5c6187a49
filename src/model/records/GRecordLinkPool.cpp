#include "model/records/GRecordLinkPool.h"

#include <algorithm>

namespace {

// The first block serves the small composites of nested commands; a page's index
// doubles it up to the largest block.
constexpr uint32_t kFirstBlockLinks = 4;
constexpr uint32_t kLargestBlockLinks = 512;

}  // namespace

GRecordLink* GRecordLinkPool::Take(const GRecordRef& record) {
  GRecordLink* link = nullptr;
  if (freeChain_ != nullptr) {
    link = static_cast<GRecordLink*>(freeChain_);
    freeChain_ = freeChain_->next;
  } else {
    link = CarveLink();
  }
  link->next = nullptr;
  link->prev = nullptr;
  link->record = record;
  return link;
}

GRecordLink* GRecordLinkPool::CarveLink() {
  if (blocks_.empty() || carved_ == lastBlockSize_) {
    lastBlockSize_ = blocks_.empty() ? kFirstBlockLinks : std::min(2 * lastBlockSize_, kLargestBlockLinks);
    blocks_.push_back(std::make_unique<GRecordLink[]>(lastBlockSize_));
    carved_ = 0;
  }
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
