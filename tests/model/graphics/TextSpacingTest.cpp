/*
 * Tests the spreading of extra space over the characters and breaks of a text run, and two small
 * value classes, GDataBlock and GIntKey. A GSpacingStepper holds the progress of one distribution;
 * GTextSpacing combines one for characters with one for breaks and hands out a share per call. The
 * data block tests follow who owns the bytes when they are released, transferred or copied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "model/graphics/GTextSpacing.h"
#include "model/values/GDataBlock.h"
#include "model/values/GIntKey.h"

namespace model::test {
namespace {

TEST(GTextSpacingTest, StepperSpreadsTheRemainderEvenlyAndThenStops) {
  struct Case {
    GSpacingStepper stepper;
    std::vector<int16_t> shares;
  };
  const Case cases[] = {
      {{0, 2, 1, 4, 2}, {0, 1, 0, 1, 0, 0}},
      // 7 units over 3 calls: 2 each and one extra.
      {{2, 3, 1, 3, 3}, {2, 2, 3, 0}},
      // 10 units over 4 calls: 2 each, 2 extra, spread.
      {{2, 2, 2, 4, 4}, {3, 2, 3, 2, 0}},
      {{5, 1, 0, 0, 0}, {0, 0}},
      // A negative count is exhausted too.
      {{5, 1, 0, -3, 0}, {0}},
  };
  for (const Case& c : cases) {
    GTextSpacing spacing;
    // Stepping uses up a stepper, so it works on a copy of the const table entry.
    GSpacingStepper stepper = c.stepper;
    std::vector<int16_t> shares;
    // The length of the expected list sets the number of calls. The first case has a count of 4
    // but six entries, so its last two zeros are calls made after the end.
    for (size_t i = 0; i < c.shares.size(); ++i) shares.push_back(spacing.Step(stepper));
    EXPECT_EQ(shares, c.shares);
  }
}

TEST(GTextSpacingTest, ActiveOnlyWhileAStepperHandsOutSomething) {
  EXPECT_EQ(GTextSpacing().IsActive(), 0);
  // A count of 3 is not enough to be active when the shares come to nothing.
  EXPECT_EQ(GTextSpacing(GSpacingStepper{0, 1, 0, 3, 0}, GSpacingStepper{}, 0, 1).IsActive(), 0);
  EXPECT_EQ(GTextSpacing(GSpacingStepper{}, GSpacingStepper{0, 2, 1, 4, 2}, 0, 1).IsActive(), 1);
  // The count is 0, but the third argument 1 makes the character stepper endless, so there is
  // still something to hand out.
  EXPECT_EQ(GTextSpacing(GSpacingStepper{3, 1, 0, 0, 0}, GSpacingStepper{}, 1, 1).IsActive(), 1);
}

TEST(GTextSpacingTest, EndlessCharacterStepperNeverRunsOut) {
  GTextSpacing spacing(GSpacingStepper{3, 9, 9, 0, 9}, GSpacingStepper{}, 1, 0);
  // ASSERT stops at the first wrong value instead of reporting up to a thousand.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(spacing.NextCharacterExtra(), 3);
  EXPECT_EQ(spacing.CharacterStepper().count, 1);
}

// A run "a b c" (two breaks) justified by 6 units on the breaks and 5 over the characters.
TEST(GTextSpacingTest, BreaksReceiveTheirShareAndTheCharacterShareWhenCombined) {
  const GSpacingStepper characters{1, 5, 0, 5, 5};  // one unit each of 5 characters
  const GSpacingStepper breaks{3, 2, 0, 2, 2};       // three units each of 2 breaks
  for (int32_t combine : {0, 1}) {
    GTextSpacing spacing(characters, breaks, 0, combine);
    int32_t total = 0;
    // Three letters and two breaks. Combined, the letters take 3 * 1 and the breaks 2 * (3 + 1),
    // 11 in total, which uses up both steppers. Otherwise the breaks take 2 * 3, the total is 9,
    // and two character shares are left, so the spacing stays active.
    for (char c : std::string("a b c")) total += c == ' ' ? spacing.NextBreakExtra() : spacing.NextCharacterExtra();
    EXPECT_EQ(total, combine == 1 ? 5 + 6 : 3 + 6);
    EXPECT_EQ(spacing.IsActive(), combine == 1 ? 0 : 1);
  }
}

TEST(GDataBlockTest, ReleaseOfAnOwningBlockHandsOverThenCopies) {
  auto* bytes = new uint8_t[3]{1, 2, 3};
  std::unique_ptr<uint8_t[]> first;
  std::unique_ptr<uint8_t[]> second;
  {
    GDataBlock block(bytes, 3, 1);
    // The first release passes on the block's own array; after that the block merely refers to it
    // and must copy for the next caller.
    first.reset(block.Release());
    EXPECT_EQ(first.get(), bytes);
    EXPECT_EQ(block.Owns(), 0);
    second.reset(block.Release());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), bytes);
    // Reading bytes is still valid because first now owns that array.
    EXPECT_EQ(std::memcmp(second.get(), bytes, 3), 0);
  }
  EXPECT_EQ(first[2], 3);  // the destroyed block freed neither
}

TEST(GDataBlockTest, ZeroLengthReleasesNothingAndLentBytesAreCopied) {
  uint8_t lent[] = {7, 8};
  EXPECT_EQ(GDataBlock(lent, 0, 0).Release(), nullptr);
  GDataBlock lending(lent, 2, 0);
  // The new block owns a copy, while the lending block keeps pointing at the caller's array.
  std::unique_ptr<GDataBlock> transferred(lending.Transfer());
  EXPECT_EQ(transferred->Owns(), 1);
  EXPECT_NE(transferred->Data(), lent);
  EXPECT_EQ(transferred->Data()[1], 8);
  EXPECT_EQ(lending.Data(), lent);
  // Owning means freeing later, which a local array would not survive, so the bytes are copied
  // first.
  EXPECT_EQ(lending.MakeOwned(), 1);
  EXPECT_NE(lending.Data(), lent);
  EXPECT_EQ(lending.Owns(), 1);
  EXPECT_EQ(GDataBlock(nullptr, 4, 0).Release(), nullptr);
}

TEST(GIntKeyTest, EqualKeysMatch) {
  GIntKey a(5);
  GIntKey b(5);
  GIntKey c(6);
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(nullptr));
}

}  // namespace
}  // namespace model::test
