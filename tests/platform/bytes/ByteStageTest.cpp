/*
 * Shows byte stages linked into a chain: Doubler passes each input byte on twice to a sink that
 * either grows or fills a fixed span. Data runs down the chain through WriteNext, while a refusal
 * comes back up as false and its error text can be read at the top.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/bytes/ByteSpanSink.h"
#include "platform/bytes/ByteStage.h"
#include "platform/bytes/ByteVectorSink.h"

namespace plat {
namespace {

// A stage that doubles every byte, to show a chain at work.
class Doubler final : public ByteStage {
 public:
  explicit Doubler(ByteStage* next) : ByteStage("doubler", next) {}
  bool Write(std::span<const uint8_t> bytes) override {
    for (uint8_t byte : bytes) {
      const std::array<uint8_t, 2> pair{byte, byte};
      // Stops at the first refusal; pairs passed on earlier stay in the sink.
      if (!WriteNext(pair)) return false;
    }
    return true;
  }
  bool Finish() override { return FinishNext(); }
};

TEST(ByteStageTest, ChainEndsInAGrowingSink) {
  ByteVectorSink sink("memory");
  Doubler doubler(&sink);
  const std::vector<uint8_t> input{1, 2};
  ASSERT_TRUE(doubler.Write(input));
  ASSERT_TRUE(doubler.Finish());
  EXPECT_EQ(sink.Bytes(), (std::vector<uint8_t>{1, 1, 2, 2}));
  EXPECT_TRUE(doubler.Error().empty());
}

TEST(ByteStageTest, FullSpanSinkWritesNothingAndNamesItselfInTheError) {
  std::array<uint8_t, 3> buffer{9, 9, 9};
  ByteSpanSink sink("line buffer");
  sink.Reset(buffer);
  Doubler doubler(&sink);
  const std::vector<uint8_t> input{1, 2};
  // The first pair takes two of the three places. The second would need four, so it is refused
  // whole and the last 9 survives.
  EXPECT_FALSE(doubler.Write(input));
  EXPECT_EQ(sink.Count(), 2u);
  EXPECT_EQ(buffer, (std::array<uint8_t, 3>{1, 1, 9}));
  EXPECT_EQ(doubler.Error(), "line buffer: 4 bytes do not fit a buffer of 3");
}

}  // namespace
}  // namespace plat
