#pragma once

#include <cstdint>

#include "ol/collections/OLSet.h"

// A set keyed by object address: two distinct objects are never the same item, however
// equal they are.
class OLIdentitySet : public OLSet {
 public:
  static constexpr uint16_t kClassId = 0x8025;

  explicit OLIdentitySet(uint32_t buckets = kDefaultBuckets) : OLSet(buckets) {}

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;

  OLCollectable* Find(const OLCollectable* item) const override;
  OLCollectable* Insert(OLCollectable* item) override;
  uint32_t CountEqual(const OLCollectable* item) const override;
  OLCollectable* Remove(const OLCollectable* item) override;
};
