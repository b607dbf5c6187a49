/*
 * Walks a hash table bucket by bucket, using a list iterator for the bucket it is in.
 * OpenBucketFrom moves to the next bucket that has a list, and a null inner iterator marks the end
 * of the walk. Removals act on the lists directly, so they correct the table's entry count
 * themselves.
 */
#include "ol/collections/OLHashTableIterator.h"

OLHashTableIterator::OLHashTableIterator(OLHashTable& table) : table_(table) { Reset(); }

OLHashTableIterator::~OLHashTableIterator() = default;

bool OLHashTableIterator::OpenBucketFrom(uint32_t index) {
  inBucket_.reset();
  // If only buckets 5 and 9 of 64 have lists, the walk opens 5, then 9, and ends with bucket_ at
  // 64.
  for (bucket_ = index; bucket_ < table_.BucketCount(); ++bucket_) {
    if (OLSlistCollectables* list = table_.buckets_[bucket_].get()) {
      inBucket_ = std::make_unique<OLSlistCollectablesIterator>(*list);
      return true;
    }
  }
  return false;
}

void OLHashTableIterator::Reset() { OpenBucketFrom(0); }

template <class Step>
OLCollectable* OLHashTableIterator::Walk(Step step) {
  // A null step means this list has no more to give, which also covers lists that were emptied by
  // removals.
  while (inBucket_) {
    if (OLCollectable* item = step(*inBucket_)) return item;
    OpenBucketFrom(bucket_ + 1);
  }
  return nullptr;
}

OLCollectable* OLHashTableIterator::Next() {
  return Walk([](OLSlistCollectablesIterator& in) { return in.Next(); });
}

OLCollectable* OLHashTableIterator::FindNext(const OLCollectable* candidate) {
  return Walk([candidate](OLSlistCollectablesIterator& in) { return in.FindNext(candidate); });
}

OLCollectable* OLHashTableIterator::Current() const { return inBucket_ ? inBucket_->Current() : nullptr; }

OLCollectable* OLHashTableIterator::RemoveCurrent() {
  OLCollectable* removed = inBucket_ ? inBucket_->RemoveCurrent() : nullptr;
  if (removed != nullptr) --table_.entries_;
  return removed;
}

OLCollectable* OLHashTableIterator::RemoveNext(const OLCollectable* candidate) {
  for (uint32_t index = bucket_; inBucket_ && index < table_.BucketCount(); ++index) {
    OLSlistCollectables* list = table_.buckets_[index].get();
    if (list == nullptr) continue;
    OLCollectable* removed = nullptr;
    // In the current bucket the inner iterator removes, so the search starts from its position;
    // later lists are searched from their start. The iterator itself does not move to the bucket
    // where the match was found.
    if (index == bucket_) {
      removed = inBucket_->RemoveNext(candidate);
    } else {
      removed = list->Remove(candidate);
    }
    if (removed != nullptr) {
      --table_.entries_;
      return removed;
    }
  }
  return nullptr;
}
