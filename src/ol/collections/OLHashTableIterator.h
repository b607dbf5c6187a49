#pragma once

#include <cstdint>
#include <memory>

#include "ol/collections/OLHashTable.h"
#include "ol/collections/OLIterator.h"
#include "ol/lists/OLSlistCollectablesIterator.h"

// An iterator over a hash table: buckets in index order, each in insertion order.
class OLHashTableIterator : public OLIterator {
 public:
  explicit OLHashTableIterator(OLHashTable& table);
  ~OLHashTableIterator() override;

  OLCollectable* FindNext(const OLCollectable* candidate) override;
  OLCollectable* Current() const override;
  OLCollectable* Next() override;
  void Reset() override;

  // Removes the item at the position (which steps back to the previous item).
  OLCollectable* RemoveCurrent();
  // Removes the next item after the position that is equal to the candidate.
  OLCollectable* RemoveNext(const OLCollectable* candidate);

 private:
  // Opens an iterator on the first non-empty bucket from `index` on; false at the end.
  bool OpenBucketFrom(uint32_t index);
  template <class Step>
  OLCollectable* Walk(Step step);

  OLHashTable& table_;
  uint32_t bucket_ = 0;
  std::unique_ptr<OLSlistCollectablesIterator> inBucket_;
};
