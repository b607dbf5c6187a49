#include "ol/OLAddressIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
