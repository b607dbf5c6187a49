// Comparisons and hashes that descend into items stay bounded, whatever the graph: a
// collection that holds itself answers as for unequal objects instead of exhausting the
// stack, and a deeply shared graph does not take time exponential in its depth.

#include "ol/collections/OLContentWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLSet.h"
#include "ol/lists/OLSlistCollectables.h"

namespace {

// A set that holds a list that holds the set again.
struct SelfHoldingSet {
  OLSet set;
  OLSlistCollectables list;
  SelfHoldingSet() {
    list.Append(&set);
    set.Insert(&list);
  }
};

TEST(OLContentWalkTest, CollectionsThatHoldThemselvesCompareAndHashWithoutEnd) {
  SelfHoldingSet first;
  SelfHoldingSet second;
  EXPECT_FALSE(first.set.IsEqualTo(&second.set));
  EXPECT_FALSE(first.list.IsEqualTo(&second.list));
  EXPECT_EQ(first.set.CountEqual(&second.list), 0U);
  static_cast<void>(first.set.HashValue());
  static_cast<void>(first.list.HashValue());

  // An association whose key is a set that holds the association.
  OLSet keys;
  OLCollectableAssociation association(&keys, nullptr);
  keys.Insert(&association);
  OLSet otherKeys;
  OLCollectableAssociation other(&otherKeys, nullptr);
  otherKeys.Insert(&other);
  EXPECT_FALSE(association.IsEqualTo(&other));
  static_cast<void>(association.HashValue());
  static_cast<void>(association.CompareWith(&other));
}

// Each level is a list holding the level below twice: a walk that follows every
// reference visits 2^depth lists. The budget cuts it short, as for unequal lists.
TEST(OLContentWalkTest, DeeplySharedListsAreComparedWithinTheBudget) {
  auto chain = [] {
    std::vector<std::unique_ptr<OLSlistCollectables>> levels;
    levels.push_back(std::make_unique<OLSlistCollectables>());
    for (int i = 0; i < 60; ++i) {
      auto level = std::make_unique<OLSlistCollectables>();
      level->Append(levels.back().get());
      level->Append(levels.back().get());
      levels.push_back(std::move(level));
    }
    return levels;
  };
  auto first = chain();
  auto second = chain();
  EXPECT_FALSE(first.back()->IsEqualTo(second.back().get()));
  EXPECT_EQ(first.back()->HashValue(), second.back()->HashValue());
  // Shallow levels are compared and hashed in full.
  EXPECT_TRUE(first[5]->IsEqualTo(second[5].get()));
  EXPECT_EQ(first[5]->HashValue(), second[5]->HashValue());
  EXPECT_NE(first[5]->HashValue(), first[6]->HashValue());
}

// A walk cut short leaves nothing behind: the next outermost walk starts afresh.
TEST(OLContentWalkTest, AWalkCutShortDoesNotAffectTheNext) {
  SelfHoldingSet looped;
  SelfHoldingSet other;
  EXPECT_FALSE(looped.set.IsEqualTo(&other.set));
  OLSlistCollectables empty;
  OLSlistCollectables alsoEmpty;
  EXPECT_TRUE(empty.IsEqualTo(&alsoEmpty));
}

}  // namespace
