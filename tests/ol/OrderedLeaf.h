#pragma once
// A test leaf that also orders by its value, for the sorted collections.

#include <cstdint>

#include "GraphTestClasses.h"
#include "support/TestClassIds.h"

namespace ol::test {

class OrderedLeaf : public Leaf {
 public:
  static constexpr uint16_t kClassId = 0x7E01;
  static_assert(plat::test::IsTestClassId(kClassId));
  explicit OrderedLeaf(int32_t value = 0) : Leaf(value) {}
  uint16_t ClassId() const override { return kClassId; }
  OLCollectable* CreateCopy() const override { return new OrderedLeaf(*this); }
  // Against another leaf by value; anything else is greater.
  int CompareWith(const OLCollectable* other) const override {
    auto* leaf = dynamic_cast<const Leaf*>(other);
    if (leaf == nullptr) return -1;
    return value < leaf->value ? -1 : (value == leaf->value ? 0 : 1);
  }
};

}  // namespace ol::test
