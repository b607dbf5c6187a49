#include "model/core/MCountedRef.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/TestLeaf.h"

namespace model::test {
namespace {

// Moving hands the one reference over: the count stays, the source is empty, and a
// reference moved onto releases what it held (deleting it at its last reference).
TEST(MCountedRef, MovesHandTheReferenceOverAndReleaseWhatTheTargetHeld) {
  const int alive = TestLeaf::Alive();
  auto* first = new TestLeaf(1, 1);
  MCountedRef source(first);
  MCountedRef moved(std::move(source));
  EXPECT_FALSE(source);
  EXPECT_EQ(moved.Get(), first);
  EXPECT_EQ(first->RefCount(), 0);

  MCountedRef other(new TestLeaf(2, 2));
  other = std::move(moved);
  EXPECT_EQ(TestLeaf::Alive(), alive + 1);
  EXPECT_EQ(other.Get(), first);
  EXPECT_FALSE(moved);
  EXPECT_EQ(first->RefCount(), 0);

  MCountedRef same(other);
  same = std::move(other);
  EXPECT_EQ(first->RefCount(), 0);
  MCountedRef& self = same;
  same = std::move(self);
  EXPECT_EQ(same.Get(), first);

  std::vector<MCountedRef> grown;
  for (int i = 0; i < 9; ++i) grown.push_back(same);
  EXPECT_EQ(first->RefCount(), 9);
  grown.clear();
  same = MCountedRef();
  EXPECT_EQ(TestLeaf::Alive(), alive);
}

}  // namespace
}  // namespace model::test
