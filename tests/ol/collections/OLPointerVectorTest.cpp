/*
 * Checks a vector of untyped pointers: copies own their words, resizing keeps the prefix and fills
 * new words with null, and bad indices are reported. The last test holds an ErrorRecorder while it
 * makes the bad calls, then compares the recorded texts in order.
 */
#include "ol/collections/OLPointerVector.h"

#include <gtest/gtest.h>

#include "ol/ErrorRecorder.h"
#include "ol/errors/OLRaise.h"

namespace {

// Just the addresses of these serve, as distinct pointer values; their contents are not read.
int x, y, z;

TEST(OLPointerVector, CopiesAreIndependentAndSelfAssignmentKeepsTheWords) {
  OLPointerVector vector(3, &x);
  OLPointerVector copy(vector);
  copy[1] = &y;
  EXPECT_EQ(vector[1], &x);
  EXPECT_EQ(copy[1], &y);

  vector = copy;
  EXPECT_EQ(vector[1], &y);
  vector = vector;
  EXPECT_EQ(vector.Count(), 3u);
  EXPECT_EQ(vector[2], &x);

  OLPointerVector empty(0, &z);
  vector = empty;
  EXPECT_EQ(vector.Count(), 0u);
}

TEST(OLPointerVector, ResizeKeepsThePrefixAndClearsAddedWords) {
  OLPointerVector vector(2, &x);
  vector[1] = &y;
  vector.ResizeAndClear(4);
  ASSERT_EQ(vector.Count(), 4u);
  EXPECT_EQ(vector[0], &x);
  EXPECT_EQ(vector[1], &y);
  EXPECT_EQ(vector[2], nullptr);
  EXPECT_EQ(vector[3], nullptr);
  vector.Resize(1);
  EXPECT_EQ(vector.Count(), 1u);
  EXPECT_EQ(vector[0], &x);
  vector.Fill(&z);
  // Shrinking to nothing and growing again must give null, not the &z that Fill had stored in that
  // word.
  vector.Resize(0);
  vector.Resize(1);
  EXPECT_EQ(vector[0], nullptr);
}

TEST(OLPointerVector, CheckIndexRaisesForIndicesNotBelowTheCount) {
  ol::test::ErrorRecorder recorder;
  OLPointerVector vector(2, nullptr);
  EXPECT_TRUE(vector.CheckIndex(1));
  EXPECT_FALSE(vector.CheckIndex(2));
  // OL_NPOS is told apart from an index that is merely too large and gets its own text.
  EXPECT_FALSE(vector.CheckIndex(OL_NPOS));
  EXPECT_EQ(ol::test::ErrorRecorder::Texts(),
            (std::vector<std::string>{
                "[INDEXERR] Illegal Index (2) for collection or string with 2 elements",
                "[NPOSINDEX] The value OL_NPOS cannot be used as an index."}));
}

}  // namespace
