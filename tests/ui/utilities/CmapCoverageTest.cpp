#include "ui/utilities/CmapCoverage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace ui::test {
namespace {

using Segment = std::pair<uint16_t, uint16_t>;  // start, end

struct SearchValues {
  uint16_t searchRange, entrySelector, rangeShift;
};

// The search values a well-made font gives for the segment count.
SearchValues FontSearchValues(size_t segments) {
  uint16_t power = 1, log = 0;
  while (power * 2 <= segments) {
    power *= 2;
    ++log;
  }
  return {static_cast<uint16_t>(2 * power), log, static_cast<uint16_t>(2 * segments - 2 * power)};
}

// The segment part of a character map, 16-bit fields in host order, exactly as long as
// it needs to be.
std::vector<uint8_t> Table(const std::vector<Segment>& segments, SearchValues search) {
  std::vector<uint16_t> words{4, static_cast<uint16_t>(2 * segments.size()), search.searchRange,
                              search.entrySelector, search.rangeShift};
  for (const Segment& s : segments) words.push_back(s.second);
  words.push_back(0);
  for (const Segment& s : segments) words.push_back(s.first);
  std::vector<uint8_t> bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

bool Covered(const std::vector<Segment>& segments, uint32_t code) {
  for (const Segment& s : segments) {
    if (s.first <= code && code <= s.second) return true;
  }
  return false;
}

// Every code against the segments themselves.
void ExpectEveryCode(const std::vector<uint8_t>& table, const std::vector<Segment>& segments) {
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    ASSERT_EQ(CmapCoversChar(static_cast<uint16_t>(code), table), Covered(segments, code) ? 1 : 0) << code;
  }
}

std::vector<Segment> ManySegments(size_t count) {
  std::vector<Segment> segments;
  for (size_t i = 0; i < count; ++i) segments.emplace_back(static_cast<uint16_t>(i * 20), static_cast<uint16_t>(i * 20 + 9));
  segments.emplace_back(0xFFFF, 0xFFFF);
  return segments;
}

TEST(CmapCoverageTest, ASmallMapIsWalkedSegmentBySegment) {
  const std::vector<Segment> segments{{0x20, 0x7E}, {0xA0, 0xFF}, {0x400, 0x4FF}, {0xFFFF, 0xFFFF}};
  const auto table = Table(segments, FontSearchValues(segments.size()));
  EXPECT_EQ(CmapCoversChar(0x7E, table), 1);
  EXPECT_EQ(CmapCoversChar(0x7F, table), 0);  // just above one segment's end, below the next start
  EXPECT_EQ(CmapCoversChar(0x9F, table), 0);
  EXPECT_EQ(CmapCoversChar(0xA0, table), 1);
  ExpectEveryCode(table, segments);
}

TEST(CmapCoverageTest, ALargeMapIsSearchedWithItsOwnSearchValues) {
  // Over 256 segments, so the entry selector's halving steps run too.
  for (size_t count : {size_t{7}, size_t{40}, size_t{300}, size_t{600}}) {
    const auto segments = ManySegments(count);
    ExpectEveryCode(Table(segments, FontSearchValues(segments.size())), segments);
  }
}

TEST(CmapCoverageTest, SearchValuesFromADamagedFontNeverLeadOutsideTheTable) {
  const auto segments = ManySegments(300);
  for (SearchValues bad : {SearchValues{0xFFFF, 0xFFFF, 0xFFFF}, SearchValues{0xFFFE, 30, 0x0001},
                           SearchValues{2, 0xFFFF, 0xFFFE}, SearchValues{0, 0, 0}}) {
    // The table is exactly as long as its segments: ASan reports any read past it.
    ExpectEveryCode(Table(segments, bad), segments);
  }
}

TEST(CmapCoverageTest, TablesTooShortForTheirSegmentsCoverNothing) {
  const std::vector<Segment> segments{{0x20, 0x7E}, {0xFFFF, 0xFFFF}};
  auto table = Table(segments, FontSearchValues(segments.size()));
  EXPECT_EQ(CmapCoversChar(0x41, {}), 0);
  EXPECT_EQ(CmapCoversChar(0x41, std::span(table).first(9)), 0);
  EXPECT_EQ(CmapCoversChar(0x41, std::span(table).first(table.size() - 1)), 0);
  table[2] = 0xFE;  // claims 127 segments
  EXPECT_EQ(CmapCoversChar(0x41, table), 0);
  table[2] = 3;  // an odd count times 2: start codes would sit between words
  EXPECT_EQ(CmapCoversChar(0x41, table), 0);
}

}  // namespace
}  // namespace ui::test
