#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/collections/OLCollectableContainer.h"
#include "ol/lists/OLSlistCollectables.h"

class OLHashTableIterator;

// A hashed collection of collectables: an array of buckets, each a list created on the
// first insertion into it, chosen by the item's HashValue modulo the bucket count.
// Within a bucket items keep insertion order. Duplicates are allowed. The bucket count
// changes only when a caller asks for it (Resize). Null items are refused.
class OLHashTable : public OLCollectableContainer {
 public:
  static constexpr uint16_t kClassId = 0x805E;
  static constexpr uint32_t kDefaultBuckets = 64;

  // A request for 0 buckets gives 2.
  explicit OLHashTable(uint32_t buckets = kDefaultBuckets);
  // The same bucket count; bucket lists copied link by link, items shared.
  OLHashTable(const OLHashTable& other);
  OLHashTable& operator=(const OLHashTable& other);
  ~OLHashTable() override;

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // Same class, same number of items, and every distinct item of this table occurs at
  // least as often in the other.
  bool IsEqualTo(const OLCollectable* other) const override;

  void ForEach(ApplyFunction function, void* userData) const override;
  void Clear() override;
  uint32_t Count() const override { return entries_; }
  OLCollectable* Find(const OLCollectable* item) const override;
  OLCollectable* Insert(OLCollectable* item) override;
  bool IsEmpty() const override { return entries_ == 0; }
  uint32_t CountEqual(const OLCollectable* item) const override;
  OLCollectable* Remove(const OLCollectable* item) override;

  // Re-inserts every item into n buckets; 0 chooses 16 below 12 items, else 3/2 of the
  // number of items.
  virtual void Resize(uint32_t buckets);

  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

 protected:
  // How an item of the table is matched against a candidate.
  using Match = bool (*)(const OLCollectable* item, const OLCollectable* candidate);
  static bool EqualMatch(const OLCollectable* item, const OLCollectable* candidate);
  static bool SameMatch(const OLCollectable* item, const OLCollectable* candidate);

  OLCollectable* FindIn(uint32_t hash, const OLCollectable* candidate, Match match) const;
  uint32_t CountIn(uint32_t hash, const OLCollectable* candidate, Match match) const;
  OLCollectable* RemoveFrom(uint32_t hash, const OLCollectable* candidate, Match match);
  OLCollectable* AppendTo(uint32_t hash, OLCollectable* item);
  // The same-class test of IsEqualTo followed by the count comparisons.
  bool HasSameItemsAs(const OLCollectable* other) const;
  // The sum of the items' hashes: equality pairs items in any order.
  uint32_t ItemsHash() const override;

 private:
  friend class OLHashTableIterator;

  using Buckets = std::vector<std::unique_ptr<OLSlistCollectables>>;

  OLSlistCollectables* BucketOf(uint32_t hash) const { return buckets_[hash % buckets_.size()].get(); }
  void CopyBuckets(const OLHashTable& other);

  Buckets buckets_;
  uint32_t entries_ = 0;
};
