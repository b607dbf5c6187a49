/*
 * Fixes the meaning of the state word shared by the streams: the end, fail and bad bits are
 * independent, and good means that the whole word is zero.
 */
#include <gtest/gtest.h>

#include "ol/streams/OLStreamStateWord.h"

namespace {

struct StateCase {
  int state;
  bool eof;
  bool fail;
  bool bad;
  bool good;
};

TEST(OLStreamStateWordTest, QueriesReadTheirOwnBitAndOnlyTheFailureBitIsAFailure) {
  // The value 8 sets none of the three named bits and still is not good, so IsGood has to compare
  // the whole word with zero instead of testing those bits.
  const StateCase cases[] = {
      {0, false, false, false, true},
      {OLStreamState::kEof, true, false, false, false},
      {OLStreamState::kFail, false, true, false, false},
      {OLStreamState::kBad, false, false, true, false},
      {OLStreamState::kEof | OLStreamState::kFail, true, true, false, false},
      {OLStreamState::kFail | OLStreamState::kBad, false, true, true, false},
      {8, false, false, false, false},
  };
  for (const StateCase& c : cases) {
    OLStreamStateWord word(c.state);
    // The queries go through the base class as const, so they must work without changing the word.
    const OLStreamState& state = word;
    EXPECT_EQ(state.State(), c.state);
    EXPECT_EQ(state.IsEof(), c.eof) << c.state;
    EXPECT_EQ(state.IsFail(), c.fail) << c.state;
    EXPECT_EQ(state.IsBad(), c.bad) << c.state;
    EXPECT_EQ(state.IsGood(), c.good) << c.state;
  }
}

TEST(OLStreamStateWordTest, StartsGoodAndSetStateReplacesTheWholeWord) {
  OLStreamStateWord word;
  OLStreamState& state = word;
  EXPECT_TRUE(state.IsGood());
  state.SetState(OLStreamState::kEof | OLStreamState::kFail);
  EXPECT_TRUE(state.IsEof());
  // The new value is not merged with the old one. End and fail were set before, and both must be
  // gone now.
  state.SetState(OLStreamState::kBad);
  EXPECT_FALSE(state.IsEof());
  EXPECT_FALSE(state.IsFail());
  state.SetState(0);
  EXPECT_TRUE(state.IsGood());
}

}  // namespace
