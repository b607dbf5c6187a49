#include "ol/persistence/OLAddressIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Neighbouring addresses, as the objects of one graph often are, through several
// doublings: each keeps the first number it was given, and a second add changes nothing.
TEST(OLAddressIndexTest, EveryAddressKeepsItsFirstNumberThroughGrowth) {
  std::vector<uint64_t> objects(5000);
  OLAddressIndex index;
  int32_t stored = -1;
  for (size_t i = 0; i < objects.size(); ++i) {
    ASSERT_TRUE(index.FindOrAdd(&objects[i], static_cast<int32_t>(i), stored));
    ASSERT_EQ(stored, static_cast<int32_t>(i));
  }
  for (size_t i = objects.size(); i-- > 0;) {
    ASSERT_FALSE(index.FindOrAdd(&objects[i], -7, stored));
    ASSERT_EQ(stored, static_cast<int32_t>(i));
  }
  EXPECT_EQ(index.Count(), objects.size());
}

// A cleared index, small or grown far past its first size, holds nothing and numbers
// the same addresses afresh.
TEST(OLAddressIndexTest, ClearForgetsEveryAddressAtAnySize) {
  for (size_t size : {size_t{3}, size_t{5000}, size_t{70000}}) {
    std::vector<uint64_t> objects(size);
    OLAddressIndex index;
    int32_t stored = -1;
    for (size_t i = 0; i < size; ++i) ASSERT_TRUE(index.FindOrAdd(&objects[i], static_cast<int32_t>(i), stored));
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    for (const uint64_t& object : objects) ASSERT_FALSE(index.Contains(&object)) << size;
    for (size_t i = size; i-- > 0;) {
      ASSERT_TRUE(index.FindOrAdd(&objects[i], static_cast<int32_t>(size - i), stored)) << size;
      ASSERT_EQ(stored, static_cast<int32_t>(size - i));
    }
    EXPECT_EQ(index.Count(), size);
  }
}

// Adds, replacements, lookups, removals and now and then a clear, in a fixed random
// order, against a reference map: a removal in the middle of a run of neighbours must
// leave every other address findable, through growth too, and the entries a clear left
// behind must neither be found nor end a run early.
TEST(OLAddressIndexTest, MixedOperationsAgreeWithAReferenceMap) {
  std::vector<uint64_t> objects(3000);
  OLAddressIndex index;
  std::unordered_map<const void*, int32_t> reference;
  std::minstd_rand random(15);
  for (int32_t step = 0; step < 60000; ++step) {
    const void* address = &objects[random() % objects.size()];
    int32_t stored = -1;
    if (random() % 5000 == 0) {
      index.Clear();
      reference.clear();
    }
    switch (random() % 4) {
      case 0:
        ASSERT_EQ(index.FindOrAdd(address, step, stored), reference.try_emplace(address, step).second);
        ASSERT_EQ(stored, reference[address]);
        break;
      case 1:
        index.Set(address, step);
        reference[address] = step;
        break;
      case 2:
        ASSERT_EQ(index.Erase(address), reference.erase(address) == 1);
        break;
      case 3:
        ASSERT_EQ(index.Find(address, stored), reference.contains(address));
        if (reference.contains(address)) {
          ASSERT_EQ(stored, reference[address]);
        }
        break;
    }
    ASSERT_EQ(index.Count(), reference.size());
  }
  for (const uint64_t& object : objects) ASSERT_EQ(index.Contains(&object), reference.contains(&object));
}

}  // namespace
