#pragma once
// A job whose channel fills up half way through a page, run on any writer fixture (one
// with Put, StartDocument, StartPage, EndPage, EndDocument and a memory channel): the
// drawing that meets the full channel fails, and so does everything after it, the page
// end, the next page and the document end, with the channel's status; nothing more
// reaches the channel. The next job on the writer starts with a working output.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "pipeline/GCommand.h"
#include "pipeline/PipelineDoubles.h"

namespace writerstest {

// Enough drawings of `drawing` to fill more than one stream buffer of any writer.
inline constexpr int kDrawingsPastABuffer = 4000;
// What the channel takes beyond what it has when the page starts.
inline constexpr uint32_t kRoomLeft = 1000;

template <class Fixture>
void ExpectAFullChannelEndsTheJob(Fixture& fixture, const std::function<GCommand*()>& drawing) {
  using Channel = pipeline::test::MemoryOutputChannel;
  ASSERT_EQ(fixture.StartDocument(), 0);
  ASSERT_EQ(fixture.StartPage(), 0);
  fixture.channel->capacity = static_cast<uint32_t>(fixture.channel->bytes.size()) + kRoomLeft;
  uint16_t drawn = 0;
  for (int i = 0; i < kDrawingsPastABuffer && drawn == 0; ++i) drawn = fixture.Put(drawing());
  EXPECT_EQ(drawn, Channel::kFullStatus) << "the page's drawings filled the channel";
  const size_t taken = fixture.channel->bytes.size();
  EXPECT_EQ(fixture.Put(drawing()), Channel::kFullStatus);
  EXPECT_EQ(fixture.EndPage(), Channel::kFullStatus);
  EXPECT_EQ(fixture.StartPage(), Channel::kFullStatus);
  EXPECT_EQ(fixture.EndDocument(), Channel::kFullStatus);
  EXPECT_EQ(fixture.channel->bytes.size(), taken) << "nothing reached the channel after the failure";
  EXPECT_LE(taken, fixture.channel->capacity);

  fixture.channel->capacity = std::numeric_limits<uint32_t>::max();
  fixture.channel->bytes.clear();
  EXPECT_EQ(fixture.StartDocument(), 0);
  EXPECT_EQ(fixture.StartPage(), 0);
  EXPECT_EQ(fixture.Put(drawing()), 0);
  EXPECT_EQ(fixture.EndPage(), 0);
  EXPECT_EQ(fixture.EndDocument(), 0);
  EXPECT_FALSE(fixture.channel->bytes.empty());
}

}  // namespace writerstest
