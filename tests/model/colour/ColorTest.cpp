/*
 * Checks the RGB-to-gray routines, the byte arithmetic of colours and the palette table, including
 * how colours and palettes are stored. Gray weights and tables belong to the calling thread and
 * outlast a test, so two fixtures put the initial values back in TearDown; the two-thread test
 * counts on finding them on the main thread. Colour results are compared per component through a
 * shared helper. The storage tests save an object, check the size it reports, and compare its
 * bytes or restore it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GrayConversion.h"
#include "ol/ErrorRecorder.h"

namespace model::test {
namespace {

struct GrayCase {
  uint8_t red, green, blue, gray;
};

TEST(GrayConversionTest, FixedWeightingRoundsSoWhiteIs255) {
  // The pure channels give 76, 151 and 28, which add up to 255, the value expected for white.
  const GrayCase cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},     {255, 0, 0, 76},
                            {0, 255, 0, 151},     {0, 0, 255, 28},  {128, 128, 128, 128}};
  for (const GrayCase& c : cases) {
    // The components are cast to int because a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << int{c.red} << "," << int{c.green} << "," << int{c.blue});
    EXPECT_EQ(GrayFromRGBFixed(c.red, c.green, c.blue), c.gray);
  }
}

// Restores the initial weights whatever a test set.
class GrayWeightsTest : public testing::Test {
 protected:
  // The block is a shift count followed by three weights. Without this reset, a later test on the
  // same thread would start from the weights set here and miss its 254 for white.
  void TearDown() override {
    const uint8_t initial[] = {8, 76, 151, 28};
    ASSERT_TRUE(SetGrayWeights(initial, sizeof initial));
  }
};

TEST_F(GrayWeightsTest, WeightedFormHasNoRoundingTermUntilNewWeightsAreSet) {
  // The weights add up to 255, so white is 255 * 255 = 65025, and shifting right by 8 drops the
  // fraction to give 254. Mid-gray is 128 * 255 = 32640, which gives 127 instead of the fixed
  // routine's 128.
  EXPECT_EQ(GrayFromRGBWeighted(255, 255, 255), 254);
  EXPECT_EQ(GrayFromRGBWeighted(128, 128, 128), 127);
  const uint8_t configured[] = {7, 38, 75, 14};
  ASSERT_TRUE(SetGrayWeights(configured, sizeof configured));
  // The new weights add up to 127 with a shift of 7: 255 * 127 = 32385, and 32385 >> 7 is 253.
  EXPECT_EQ(GrayFromRGBWeighted(255, 255, 255), 253);
  EXPECT_EQ(GrayFromRGBWeighted(0, 0, 0), 0);
}

TEST_F(GrayWeightsTest, ShortWeightBlockChangesNothingAndHugeShiftGivesZero) {
  const uint8_t configured[] = {7, 38, 75, 14};
  EXPECT_FALSE(SetGrayWeights(configured, 3));
  EXPECT_FALSE(SetGrayWeights(nullptr, 4));
  // Still 254 and not 253, so neither refused call took over part of its block.
  EXPECT_EQ(GrayFromRGBWeighted(255, 255, 255), 254);
  // A shift of 200 is accepted as data, though it exceeds the width of an ordinary integer; the
  // routine must then answer 0.
  const uint8_t hugeShift[] = {200, 255, 255, 255};
  ASSERT_TRUE(SetGrayWeights(hugeShift, sizeof hugeShift));
  EXPECT_EQ(GrayFromRGBWeighted(255, 255, 255), 0);
}

class GrayTablesTest : public testing::Test {
 protected:
  // All-zero tables are the initial state, which the tests below and the two-thread test expect to
  // find.
  void TearDown() override {
    const std::vector<uint8_t> zeros(kGrayTableBytes, 0);
    ASSERT_TRUE(LoadGrayTables(zeros.data(), zeros.size()));
  }
  // Builds five tables of 256 bytes in a row: three channel tables holding i / 3, the remapping of
  // the summed level, and the chroma. The last two are constant, so the result doesn't depend on
  // which index is looked up there.
  static std::vector<uint8_t> ThirdsWithLevel255AndChroma(uint8_t chroma) {
    std::vector<uint8_t> block(kGrayTableBytes);
    for (size_t i = 0; i < 256; ++i) {
      for (size_t table = 0; table < 3; ++table) block[table * 256 + i] = static_cast<uint8_t>(i / 3);
      block[3 * 256 + i] = 255;
      block[4 * 256 + i] = chroma;
    }
    return block;
  }
};

TEST_F(GrayTablesTest, BlendsTheSummedLevelWithItsRemappedValueByChroma) {
  EXPECT_EQ(GrayFromRGBTables(200, 10, 90), 0);  // all tables zero
  std::vector<uint8_t> block = ThirdsWithLevel255AndChroma(0);
  ASSERT_TRUE(LoadGrayTables(block.data(), block.size()));
  // Each channel contributes 90 / 3 = 30, so the level is 90. Chroma 0 keeps that level, and
  // chroma 255 below replaces it with the remapped 255.
  EXPECT_EQ(GrayFromRGBTables(90, 90, 90), 90);
  block = ThirdsWithLevel255AndChroma(255);
  ASSERT_TRUE(LoadGrayTables(block.data(), block.size()));
  EXPECT_EQ(GrayFromRGBTables(90, 90, 90), 255);
}

TEST_F(GrayTablesTest, ShortTableBlockIsRefused) {
  std::vector<uint8_t> block = ThirdsWithLevel255AndChroma(0);
  EXPECT_FALSE(LoadGrayTables(block.data(), kGrayTableBytes - 1));
  // The tables are still all zero; had the block been taken, this would be 90.
  EXPECT_EQ(GrayFromRGBTables(90, 90, 90), 0);
}

// Jobs print at the same time, each on a thread of its own that sets its printer's weights
// and tables at its start and renders with them: one job's gray data never reaches another.
TEST(GrayConversionTest, JobsOnTwoThreadsEachRenderWithTheirOwnWeightsAndTables) {
  std::vector<uint8_t> brightTables(kGrayTableBytes, 0);
  // The channel tables stay zero, so any colour sums to level 0, which is remapped to 200; full
  // chroma then selects the 200.
  std::fill(brightTables.begin() + 3 * 256, brightTables.begin() + 4 * 256, uint8_t{200});
  std::fill(brightTables.begin() + 4 * 256, brightTables.end(), uint8_t{255});
  const std::vector<uint8_t> darkTables(kGrayTableBytes, 0);
  const uint8_t lightWeights[] = {7, 38, 75, 14};
  const uint8_t heavyWeights[] = {8, 255, 255, 255};
  struct Seen {
    uint8_t weighted = 0;
    uint8_t tables = 0;
  };
  Seen seen[2];
  // Holds both threads until the two have set their data. Without it one job could finish before
  // the other starts, and shared state would go unnoticed.
  std::barrier bothSet(2);
  const auto job = [&](int index, const uint8_t* weights, const std::vector<uint8_t>& tables) {
    ASSERT_TRUE(SetGrayWeights(weights, kGrayWeightBytes));
    ASSERT_TRUE(LoadGrayTables(tables.data(), tables.size()));
    bothSet.arrive_and_wait();
    // Each job writes its own element, and the main thread reads them after both joins, so no lock
    // is needed.
    seen[index] = {GrayFromRGBWeighted(255, 255, 255), GrayFromRGBTables(255, 255, 255)};
  };
  // std::thread copies its arguments, so std::cref passes the tables by reference; they outlive
  // the threads because both are joined here.
  std::thread first(job, 0, lightWeights, std::cref(brightTables));
  std::thread second(job, 1, heavyWeights, std::cref(darkTables));
  first.join();
  second.join();
  EXPECT_EQ(seen[0].weighted, 253);
  EXPECT_EQ(seen[0].tables, 200);
  // 195075 >> 8 is 762, which doesn't fit a byte; the low eight bits are 250.
  EXPECT_EQ(seen[1].weighted, (3 * 255 * 255 >> 8) & 0xFF);
  EXPECT_EQ(seen[1].tables, 0);
  // A thread that set nothing renders with the initial weights and tables.
  EXPECT_EQ(GrayFromRGBWeighted(255, 255, 255), 254);
  EXPECT_EQ(GrayFromRGBTables(255, 255, 255), 0);
}

TEST(GrayConversionTest, SelectedRoutineIsFixedUntilAJobSelectsAnother) {
  EXPECT_EQ(model::SelectedGrayConversion(), &GrayFromRGBFixed);
  model::SelectGrayConversion(&GrayFromRGBTables);
  EXPECT_EQ(model::SelectedGrayConversion(), &GrayFromRGBTables);
  // A null selection brings back the fixed routine, which also leaves the default in place for
  // later tests.
  model::SelectGrayConversion(nullptr);
  EXPECT_EQ(model::SelectedGrayConversion(), &GrayFromRGBFixed);
}

struct Components {
  uint8_t red, green, blue, alpha;
};

// Failures are reported at these lines, so a caller looping over cases needs a SCOPED_TRACE to
// show which one failed.
void ExpectComponents(const GRGBColor& color, Components expected) {
  EXPECT_EQ(color.Red(), expected.red);
  EXPECT_EQ(color.Green(), expected.green);
  EXPECT_EQ(color.Blue(), expected.blue);
  EXPECT_EQ(color.Alpha(), expected.alpha);
}

TEST(GRGBColorTest, ArithmeticWorksModulo256AndMakesTheResultOpaque) {
  const GRGBColor a(200, 10, 0, 7);
  const GRGBColor b(100, 20, 5, 0);
  struct Case {
    const char* name;
    GRGBColor result;
    Components expected;
  };
  GRGBColor added = a;
  added += b;
  GRGBColor scaled = a;
  scaled *= 2;
  // Each component is kept to its low byte: 200 + 100 = 300 gives 44, 10 - 20 gives 246, and 200 *
  // 100 = 20000 gives 32. The operands' alphas, 7 and 0, don't enter the result.
  const Case cases[] = {
      {"a += b", added, {44, 30, 5, 255}},
      {"a - b", a - b, {100, 246, 251, 255}},
      {"a * b", a * b, {32, 200, 0, 255}},
      {"a / b", a / b, {2, 0, 0, 255}},
      {"a *= 2", scaled, {144, 20, 0, 255}},
      {"a + 60", a + 60, {4, 70, 60, 255}},
      {"a / 3", a / 3, {66, 3, 0, 255}},
      {"100 - a", 100 - a, {156, 90, 100, 255}},
      {"100 / b", 100 / b, {1, 5, 20, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectComponents(c.result, c.expected);
  }
}

TEST(GRGBColorTest, DivisionByZeroGives255InThatComponent) {
  const GRGBColor a(200, 10, 0, 7);
  ExpectComponents(a / 0, {255, 255, 255, 255});
  ExpectComponents(a / GRGBColor(2, 0, 0, 9), {100, 255, 255, 255});
  // Red and green are 9 / 200 and 9 / 10, both truncated to 0; only blue has a zero divisor.
  ExpectComponents(uint8_t{9} / a, {0, 0, 255, 255});
}

TEST(GRGBColorTest, NegationIsTwosComplementPerComponent) {
  const GRGBTriple negated = GRGBColor(1, 0, 255, 3).Negated();
  EXPECT_EQ(negated.Red(), 255);
  EXPECT_EQ(negated.Green(), 0);
  EXPECT_EQ(negated.Blue(), 1);
}

TEST(GRGBColorTest, EquivalenceComparesTheBytesNotTheId) {
  GRGBColor a(1, 2, 3, 4);
  GRGBColor b(1, 2, 3, 4);
  b.SetId(99);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  // Alpha is one of the compared bytes, so changing it alone breaks the equivalence.
  b.SetAlpha(5);
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  GRGBColor converted;
  a.ToRGB(converted);
  EXPECT_TRUE(converted.IsEquivalentTo(&a));
}

TEST(GPaletteTableTest, NewTableIsWhiteThenBlackAndGray) {
  GPaletteTable table;
  ASSERT_EQ(table.EntryCount(), 2u);
  ExpectComponents(*table.ColorAt(0), {255, 255, 255, 255});
  ExpectComponents(*table.ColorAt(1), {0, 0, 0, 255});
  EXPECT_EQ(table.IsGray(), 1);
  // A table without entries counts as gray. The vector type is spelled out so that the empty list
  // picks the constructor taking entries.
  EXPECT_EQ(GPaletteTable(std::vector<const GRGBColor*>{}).IsGray(), 1);
  const GRGBColor red(255, 0, 0, 255);
  EXPECT_EQ(GPaletteTable({&red}).IsGray(), 0);
}

TEST(GPaletteTableTest, IndexAtOrAboveCountRaisesAnIndexError) {
  ol::test::ErrorRecorder recorder;
  GPaletteTable table;
  // A new table has two entries, so 2 is the first index out of range. The call both returns null
  // and raises one error.
  EXPECT_EQ(table.ColorAt(2), nullptr);
  ASSERT_EQ(ol::test::ErrorRecorder::Errors().size(), 1u);
  EXPECT_TRUE(ol::test::ErrorRecorder::Errors()[0].isIndexError);
}

TEST(GPaletteTableTest, CopiesOwnTheirEntriesAndEquivalenceComparesIds) {
  const GRGBColor red(255, 0, 0, 255);
  GPaletteTable table({&red});
  std::unique_ptr<GPaletteTable> copy(table.CreateCopy());
  // Different addresses show that the copy has its own colour objects, so either table can be
  // destroyed without affecting the other.
  EXPECT_NE(copy->ColorAt(0), table.ColorAt(0));
  EXPECT_TRUE(copy->IsEquivalentTo(&table));
  copy->SetId(5);
  EXPECT_FALSE(copy->IsEquivalentTo(&table));
  GPaletteTable assigned;
  // Assignment replaces the two default entries with the single red one, and takes the id along,
  // since ids count in the comparison.
  assigned = table;
  EXPECT_TRUE(assigned.IsEquivalentTo(&table));
  EXPECT_EQ(assigned.EntryCount(), 1u);
}

class ColorFileTest : public ModelFileFixture {};

TEST_F(ColorFileTest, ColourIsStoredAsFourBytesAfterItsVersion) {
  GRGBColor color(1, 2, 3, 4);
  color.SetId(7);
  // Zeroes the serial field so that the expected bytes can be constants.
  color.ClearSerialNumbers();
  const Bytes bytes = Save(&color);
  // magic, class id 53, root version, id, serial, colour version, own version, bytes.
  const Bytes expected = {0x88, 0x88, 0, 0, 53, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0,
                          0,    0,    1, 0, 0,  0, 1, 0, 0, 0, 1, 2, 3, 4};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), color.RecursiveStoredSize());
}

TEST_F(ColorFileTest, PaletteRoundTripsWithItsEntries) {
  const GRGBColor red(255, 0, 0, 255);
  const GRGBColor gray(9, 9, 9, 1);
  // One colour is listed twice, so the entry count and the order must survive as given.
  GPaletteTable table({&red, &gray, &red});
  table.SetId(3);
  const Bytes bytes = Save(&table);
  EXPECT_EQ(bytes.size(), table.RecursiveStoredSize());
  std::unique_ptr<GPaletteTable> restored(Restore<GPaletteTable>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&table));
}

}  // namespace
}  // namespace model::test
