/*
 * Checks a set of 32-bit codes that is walked in ascending order through a callback, with
 * duplicates visited once and the callback's last answer returned.
 */
#include "writers/fonts/GCodeSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int32_t Collect(uint32_t code, void* user) {
  static_cast<std::vector<uint32_t>*>(user)->push_back(code);
  return static_cast<int32_t>(code % 7);
}

TEST(GCodeSetTest, VisitsCodesOfEveryBlockInAscendingOrder) {
  GCodeSet set;
  for (uint32_t code : {0x10000u, 300u, 5u, 127u, 128u, 5u, 0xFFFFFFFFu}) set.Add(code);
  std::vector<uint32_t> visited;
  const int32_t last = set.ForEach(&Collect, &visited);
  EXPECT_EQ(visited, (std::vector<uint32_t>{5, 127, 128, 300, 0x10000, 0xFFFFFFFF}));
  EXPECT_EQ(last, static_cast<int32_t>(0xFFFFFFFFu % 7));
  EXPECT_TRUE(set.Contains(127));
  EXPECT_FALSE(set.Contains(126));
}

TEST(GCodeSetTest, RemovingTheLastCodeOfABlockLeavesAnEqualSet) {
  GCodeSet set;
  set.Add(40);
  set.Add(1000);
  // An emptied block must not count in the comparison, and removing 77, which was never added,
  // changes nothing.
  set.Remove(1000);
  set.Remove(77);
  GCodeSet other;
  other.Add(40);
  EXPECT_EQ(set, other);
  EXPECT_FALSE(set.Contains(1000));
}

TEST(GCodeSetTest, AnEmptySetVisitsNothingAndAnswersZero) {
  GCodeSet set;
  set.Add(9);
  set.Clear();
  std::vector<uint32_t> visited;
  // Without the Clear, code 9 would answer 9 % 7 = 2, so the 0 is the set's own answer.
  EXPECT_EQ(set.ForEach(&Collect, &visited), 0);
  EXPECT_TRUE(visited.empty());
  EXPECT_TRUE(set.IsEmpty());
}

}  // namespace
