#pragma once

#include <cstdint>

#include "ol/collections/OLHashTable.h"

// A hash table without duplicates: inserting an item equal to one already held inserts
// nothing and returns the held item.
class OLSet : public OLHashTable {
 public:
  static constexpr uint16_t kClassId = 0x802B;

  explicit OLSet(uint32_t buckets = kDefaultBuckets) : OLHashTable(buckets) {}

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;

  // Deletes every item, then clears.
  void DeleteAll() override;
  OLCollectable* Insert(OLCollectable* item) override;
  uint32_t CountEqual(const OLCollectable* item) const override;

  // Every item of this set is contained in the other.
  bool IsSubsetOf(const OLSet& other) const;
  bool IsProperSubsetOf(const OLSet& other) const;
  // Removes every item that the other does not contain.
  void IntersectWith(const OLSet& other);
  // Inserts into the target every item of the smaller set that the other contains.
  void IntersectionInto(const OLSet& other, OLSet& target) const;
};
