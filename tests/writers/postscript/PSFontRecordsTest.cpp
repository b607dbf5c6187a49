// The PostScript writer's download codes and font records.

#include <gtest/gtest.h>

#include <set>

#include "writers/postscript/fonts/GPSCharCodeMapper.h"
#include "writers/postscript/fonts/GPSDownloadedFontList.h"
#include "writers/postscript/fonts/PSDownloadMap.h"

namespace pstest {
namespace {

TEST(PSCharCodeMapper, CodesAboveBlockZeroUseTheLowBytes21ToFFOfEachBlock) {
  GPSCharCodeMapper mapper;
  EXPECT_EQ(mapper.MapCode(0x41), 0x41);
  EXPECT_EQ(mapper.MapCode(0xE9), 0xE9);
  std::vector<uint16_t> codes;
  // One code more than a block holds: 0x21 to 0xFF are 223 low bytes, so index 222 gets 0x1FF and
  // index 223 moves on to 0x221.
  for (uint16_t code = 0x3000; code < 0x3000 + 224; ++code) codes.push_back(mapper.MapCode(code));
  EXPECT_EQ(codes[0], 0x121);
  EXPECT_EQ(codes[1], 0x122);
  EXPECT_EQ(codes[2], 0x123);
  EXPECT_EQ(codes[222], 0x1FF);
  EXPECT_EQ(codes[223], 0x221);
  EXPECT_EQ(mapper.MapCode(0x3001), 0x122);  // the same code keeps its download code
  mapper.Reset();
  // 0x3005 stood sixth before the reset; getting the first code now shows that both the old
  // mappings and the counter are gone.
  EXPECT_EQ(mapper.MapCode(0x3005), 0x121);
}

TEST(PSCharCodeMapper, UsedUpCodesGiveZeroAndNeverWrapIntoBlockZero) {
  GPSCharCodeMapper mapper;
  std::set<uint16_t> given;
  uint32_t zeros = 0;
  // The counter is 32 bits wide because a 16-bit one would wrap at 0xFFFF and the loop would not
  // end.
  for (uint32_t code = 0x100; code <= 0xFFFF; ++code) {
    const uint16_t mapped = mapper.MapCode(static_cast<uint16_t>(code));
    if (mapped == 0) {
      ++zeros;
      continue;
    }
    EXPECT_GE(mapped & 0xFF, 0x21);
    EXPECT_GE(mapped, 0x121);
    EXPECT_TRUE(given.insert(mapped).second) << "code given twice: " << mapped;
  }
  // Blocks 1 to 255 with 223 codes each make 56865 download codes for the 65280 characters asked
  // for, so the remaining 8415 get zero.
  EXPECT_EQ(given.size(), 255u * 223u);
  EXPECT_EQ(zeros, 0xFF00u - 255u * 223u);
}

TEST(PSDownloadMap, BlocksOfEveryFontIdAreMarkedAndCleared) {
  PSDownloadMap map;
  EXPECT_EQ(map.HighestFontId(), -1);
  map.Mark(7, 0);
  map.Mark(7, 3);
  map.Mark(511, 255);
  map.Mark(512, 0);  // font ids rise past any fixed table over a writer's jobs
  // A negative font id and a block past 255 are ignored, as the checks below confirm.
  map.Mark(-1, 0);
  map.Mark(8, 256);
  EXPECT_TRUE(map.IsDefined(7, 0));
  EXPECT_TRUE(map.IsDefined(7, 3));
  EXPECT_FALSE(map.IsDefined(7, 1));
  EXPECT_TRUE(map.IsDefined(511, 255));
  EXPECT_TRUE(map.IsDefined(512, 0));
  EXPECT_FALSE(map.IsDefined(-1, 0));
  EXPECT_FALSE(map.IsDefined(8, 256));
  EXPECT_EQ(map.HighestFontId(), 512);
  map.Clear(7);
  EXPECT_FALSE(map.IsDefined(7, 0));
  EXPECT_FALSE(map.IsDefined(7, 3));
  EXPECT_TRUE(map.IsDefined(512, 0));
  // Clearing an id that was not marked just has to return.
  map.Clear(600);
}

TEST(PSDownloadedFontList, FreeAllForgetsTheEncodingsSent) {
  GPSDownloadedFontList list;
  for (int32_t encoding : {3, 5, 16}) list.MarkEncodingSent(encoding);
  EXPECT_TRUE(list.EncodingSent(5));
  EXPECT_FALSE(list.EncodingSent(6));
  list.FreeAll();
  // Encoding 6 was not marked, so the loop goes over the three that were.
  for (int32_t encoding : {3, 5, 16}) EXPECT_FALSE(list.EncodingSent(encoding));
}

}  // namespace
}  // namespace pstest
