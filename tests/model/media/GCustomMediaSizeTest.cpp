/*
 * Checks how a custom paper size, held as width and height in one of several units, becomes a
 * medium measured in dots. Unit conversion rounds to the nearest whole number, and the step from
 * ten-thousandths of an inch to dots then truncates. Margins come from the configuration, either
 * from a pool record chosen by rotation or from four separate values, and resolution and
 * orientation can come from settings. The last tests save objects, alter the bytes and restore
 * them; their offsets are sums of the field widths, so a change to the stored layout must be
 * followed there.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/media/CustomMedia.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMarginPool.h"
#include "model/media/GMedia.h"
#include "model/media/MediaUnit.h"

namespace model::test {
namespace {

TEST(MediaUnitTest, ConversionsRoundToNearestWithHalvesUp) {
  struct Case {
    uint32_t value;
    int32_t from, to;
    uint32_t result;
  };
  // An inch is 25.4 mm, so 210 mm gives 210 / 25.4 × 100 = 826.77, stored as 827. Short trips
  // through a coarse unit lose the fraction: 10000 ten-thousandths are 25.4 mm and become 25.
  // Equal units, and the unit numbers 4 and -1, hand the value back unchanged.
  const Case cases[] = {
      {210, kMillimetre, kHundredthsOfInch, 827},       // 826.77
      {827, kHundredthsOfInch, kMillimetre, 210},       // 210.058
      {1, kMillimetre, kTenThousandthsOfInch, 394},     // 393.7
      {1, kMicrometre, kTenThousandthsOfInch, 0},       // 0.39
      {2, kMicrometre, kTenThousandthsOfInch, 1},       // 0.79
      {1, kHundredthsOfInch, kMicrometre, 254},
      {3, kHundredthsOfInch, kTenThousandthsOfInch, 300},
      {5, kMillimetre, kMicrometre, 5000},
      {150, kTenThousandthsOfInch, kHundredthsOfInch, 2},  // 1.5 rounds up
      {149, kTenThousandthsOfInch, kHundredthsOfInch, 1},
      {500, kMicrometre, kMillimetre, 1},                  // 0.5 rounds up
      {499, kMicrometre, kMillimetre, 0},
      {10000, kTenThousandthsOfInch, kMillimetre, 25},     // 25.4
      {10000, kTenThousandthsOfInch, kMicrometre, 25400},
      {25400, kMicrometre, kHundredthsOfInch, 100},
      {1, kTenThousandthsOfInch, kMillimetre, 0},
      // Large values do not overflow the intermediate product.
      {4000000000u, kMicrometre, kTenThousandthsOfInch, 1574803150u},
      {1234, kMillimetre, kMillimetre, 1234},
      {1234, kMillimetre, 4, 1234},
      {1234, -1, kMicrometre, 1234},
  };
  for (const Case& c : cases) {
    // The same number serves as width and height, so one expected result covers both sides.
    const MediaSizePair converted = ConvertMediaUnits({c.value, c.value}, c.from, c.to);
    EXPECT_EQ(converted.width, c.result) << c.value << " " << c.from << "->" << c.to;
    EXPECT_EQ(converted.height, c.result);
  }
}

TEST(GCustomMediaSizeTest, SizeInDotsTakesTenThousandthsOfAnInchAtTheResolution) {
  GCustomMediaSize size(0x4000, "Custom", kTenThousandthsOfInch, 60000, 90000, attr::kCustomMediaSizes);
  // 60000 ten-thousandths are 6 inches, and 6 × 600 = 3600 dots. Each side uses its own
  // resolution, as the 600 by 300 case shows with 9 × 300 = 2700.
  EXPECT_EQ(size.SizeInDots(600, 600), (MediaSizePair{3600, 5400}));
  EXPECT_EQ(size.SizeInDots(300, 300), (MediaSizePair{1800, 2700}));
  EXPECT_EQ(size.SizeInDots(600, 300), (MediaSizePair{3600, 2700}));
  GCustomMediaSize millimetres(0x4000, "A4", kMillimetre, 210, 297, 0);
  // The two steps round differently. 210 mm become 82677 ten-thousandths, and 82677 × 600 / 10000
  // = 4960.62 is cut to 4960; likewise 297 mm give 7015.74 and then 7015. Rounding the second step
  // would give 4961 and 7016.
  EXPECT_EQ(millimetres.SizeInDots(600, 600), (MediaSizePair{4960, 7015}));
}

TEST(GCustomMediaSizeTest, SetUnitConvertsWhileSetUnitAndSizeStoresUnchanged) {
  GCustomMediaSize size(0x4001, "Custom", kMillimetre, 210, 297, 0);
  // SizeIn converts a result for the caller and leaves the stored unit and size alone.
  EXPECT_EQ(size.SizeIn(kHundredthsOfInch), (MediaSizePair{827, 1169}));
  EXPECT_EQ(size.Unit(), kMillimetre);
  // SetUnit replaces the stored numbers with the rounded ones, so the size is now 827 hundredths
  // and no longer exactly 210 mm.
  size.SetUnit(kHundredthsOfInch);
  EXPECT_EQ(size.Unit(), kHundredthsOfInch);
  EXPECT_EQ(size.Size(), (MediaSizePair{827, 1169}));
  // The numbers are taken as already being in the new unit, so 5 and 6 are stored without
  // conversion.
  size.SetUnitAndSize(kMicrometre, 5, 6);
  EXPECT_EQ(size.Size(), (MediaSizePair{5, 6}));
  EXPECT_EQ(size.SizeIn(kMicrometre), (MediaSizePair{5, 6}));
}

TEST(GCustomMediaSizeTest, DotConstructorTakesHundredthsOfAnInchThenTheUnit) {
  // Dots divided by resolution give inches: 5100 / 600 = 8.5, stored as 850 hundredths, and 3300 /
  // 300 = 11, stored as 1100.
  GCustomMediaSize size(0x4002, "Dots", 600, 300, kHundredthsOfInch, 5100, 3300, 0);
  EXPECT_EQ(size.Size(), (MediaSizePair{850, 1100}));
  // The size passes through hundredths first: 850 are 215.9 mm, rounded to 216, and 1100 are 279.4
  // mm, rounded to 279.
  GCustomMediaSize metric(0x4002, "Dots", 600, 600, kMillimetre, 5100, 6600, 0);
  EXPECT_EQ(metric.Size(), (MediaSizePair{216, 279}));
  // A resolution of 0 makes that side 0 instead of dividing by it, and the other side is still
  // computed.
  GCustomMediaSize noResolution(0x4002, "Dots", 0, 600, kHundredthsOfInch, 5100, 6600, 0);
  EXPECT_EQ(noResolution.Size(), (MediaSizePair{0, 1100}));
}

TEST(GCustomMediaSizeTest, EquivalenceComparesSizesInMicrometresAcrossUnits) {
  GCustomMediaSize millimetres(0x4000, "A4", kMillimetre, 210, 297, 0);
  GCustomMediaSize micrometres(0x4000, "A4", kMicrometre, 210000, 297000, 0);
  // Both sides are brought to micrometres before comparing, so 210 mm equals 210000. The name must
  // match to the last space, the code must match, and one micrometre of difference is enough to
  // fail.
  EXPECT_TRUE(millimetres.IsEquivalentTo(&micrometres));
  GCustomMediaSize renamed(0x4000, "A4 ", kMicrometre, 210000, 297000, 0);
  EXPECT_FALSE(millimetres.IsEquivalentTo(&renamed));
  GCustomMediaSize recoded(0x4001, "A4", kMillimetre, 210, 297, 0);
  EXPECT_FALSE(millimetres.IsEquivalentTo(&recoded));
  GCustomMediaSize offByOne(0x4000, "A4", kMicrometre, 210001, 297000, 0);
  EXPECT_FALSE(millimetres.IsEquivalentTo(&offByOne));
  std::unique_ptr<GCustomMediaSize> copy(millimetres.CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(&millimetres));
  EXPECT_EQ(copy->ApplyTo(nullptr), 0);
}

TEST(GMarginPoolTest, AppendCopiesRecordsAndRecordAtRefusesIndicesOutside) {
  GMarginPool pool;
  EXPECT_EQ(pool.Id(), attr::kMediaMargins);
  EXPECT_EQ(pool.RecordAt(0), nullptr);
  // A null record is refused with -1 and adds nothing; otherwise Append returns the index of the
  // new record.
  EXPECT_EQ(pool.Append(nullptr), -1);
  EXPECT_EQ(pool.RecordCount(), 0u);
  MarginRecord record;
  record.values[0] = 7;
  EXPECT_EQ(pool.Append(&record), 0);
  // The same local record is changed and appended again. The first entry must still read 7, which
  // holds only if Append stored a copy.
  record.values[0] = 8;
  EXPECT_EQ(pool.Append(&record), 1);
  ASSERT_NE(pool.RecordAt(1), nullptr);
  EXPECT_EQ(pool.RecordAt(0)->values[0], 7u);
  EXPECT_EQ(pool.RecordAt(1)->values[0], 8u);
  EXPECT_EQ(pool.RecordAt(2), nullptr);
  EXPECT_EQ(pool.RecordAt(-1), nullptr);
  GMarginPool copy(pool);
  EXPECT_EQ(*copy.RecordAt(1), *pool.RecordAt(1));
}

// A configuration with a margin pool whose first record has, for rotation r (index i),
// left 1000 (i+1), top 2000 (i+1), right 3000 (i+1), bottom 4000 (i+1) micrometres.
GConfiguration* ConfigurationWithMarginPool() {
  auto* configuration = new GConfiguration(228);
  auto* pool = new GMarginPool();
  MarginRecord record;
  for (uint32_t rotation = 0; rotation < 4; ++rotation) {
    // Each rotation takes four neighbouring values in the order left, top, right, bottom. For
    // rotation index 2 and edge 1 this fills values[9] with 1000 × 2 × 3 = 6000.
    for (uint32_t edge = 0; edge < 4; ++edge) record.values[rotation * 4 + edge] = 1000 * (edge + 1) * (rotation + 1);
  }
  pool->Append(&record);
  configuration->Add(pool);
  return configuration;
}

// Puts the margins into one state under consecutive ids from kCustomSizeValue2, in the order left,
// top, right, bottom. A shorter list leaves the later ids absent. The caller owns the returned
// configuration.
GConfiguration* ConfigurationWithCustomSizeValues(std::initializer_list<int16_t> margins) {
  auto* configuration = new GConfiguration(228);
  auto* values = new GState(attr::kCustomSizeValue1);
  int32_t id = attr::kCustomSizeValue2;
  for (int16_t margin : margins) values->Put(new GValueAttribute(margin, id++));
  configuration->Add(values);
  return configuration;
}

// Rotation 90 reads the second group: left 2000, top 4000, right 6000 and bottom 8000 micrometres.
// Left becomes 787 ten-thousandths and 47 dots, top 1575 and 94. Width and height trade places,
// but left and top remain x and y, because the record already holds margins for the rotated sheet.
// An angle without a group, such as 45, gets no margins and no swap, yet is still reported as the
// rotation.
TEST(CustomMediaTest, BuildCustomMediaTakesTheMarginsOfTheRotationAndSwapsOnlyTheSize) {
  std::unique_ptr<GConfiguration> configuration(ConfigurationWithMarginPool());
  GCustomMediaSize size(0x4003, "Custom", kTenThousandthsOfInch, 60000, 90000, 0);
  struct Case {
    int32_t rotation;
    GPoint size, origin, far;
  };
  // 1000 micrometres at 600 dpi are 23 dots (393.7 ten-thousandths rounded, then truncated).
  const Case cases[] = {
      {0, {3600, 5400}, {23, 47}, {70, 94}},
      {90, {5400, 3600}, {47, 94}, {141, 189}},
      {180, {3600, 5400}, {70, 141}, {212, 283}},
      {270, {5400, 3600}, {94, 189}, {283, 377}},
      {45, {3600, 5400}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GMedia> media(BuildCustomMedia(size, configuration.get(), 600, 600, c.rotation));
    ASSERT_NE(media, nullptr);
    SCOPED_TRACE(c.rotation);
    EXPECT_EQ(media->Size(), c.size);
    EXPECT_EQ(media->PrintableOrigin(), c.origin);
    EXPECT_EQ(media->FarMargins(), c.far);
    EXPECT_EQ(media->Rotation(), c.rotation);
    EXPECT_EQ(media->MediaCode(), 0x4003);
    EXPECT_EQ(media->Name(), "Custom");
    EXPECT_EQ(media->Id(), attr::kMedia);
  }
}

TEST(CustomMediaTest, BuildCustomMediaFallsBackToCustomSizeValuesOnlyWithoutAMarginPool) {
  GCustomMediaSize size(0x4004, "C", kTenThousandthsOfInch, 60000, 90000, 0);
  std::unique_ptr<GConfiguration> values(ConfigurationWithCustomSizeValues({1000, 2000, 500, -3}));
  // These margins are in ten-thousandths of an inch: 1000 × 600 / 10000 = 60 dots. The printable
  // width is what remains of the swapped sheet, 5400 - 60 - 30 = 5310.
  std::unique_ptr<GMedia> media(BuildCustomMedia(size, values.get(), 600, 600, 90));
  EXPECT_EQ(media->Size(), GPoint(5400, 3600));
  EXPECT_EQ(media->PrintableOrigin(), GPoint(60, 120));
  EXPECT_EQ(media->FarMargins(), GPoint(30, 0));  // a negative margin counts as none
  EXPECT_EQ(media->PrintableExtent(), GPoint(5310, 3480));

  // With the fourth value absent, none of the other three is used, and the whole sheet is
  // printable.
  std::unique_ptr<GConfiguration> incomplete(ConfigurationWithCustomSizeValues({1000, 2000, 500}));
  media.reset(BuildCustomMedia(size, incomplete.get(), 600, 600, 0));
  EXPECT_EQ(media->PrintableOrigin(), GPoint(0, 0));
  EXPECT_EQ(media->PrintableExtent(), GPoint(3600, 5400));

  // A margin pool without records wins over the values and gives no margins.
  values->Add(new GMarginPool());
  media.reset(BuildCustomMedia(size, values.get(), 600, 600, 0));
  EXPECT_EQ(media->PrintableOrigin(), GPoint(0, 0));
  // A null configuration is accepted and simply supplies no margins.
  media.reset(BuildCustomMedia(size, nullptr, 300, 300, 0));
  EXPECT_EQ(media->Size(), GPoint(1800, 2700));
}

TEST(CustomMediaTest, SettingsSupplyResolutionAndOrientation) {
  GCustomMediaSize size(0x4005, "C", kTenThousandthsOfInch, 60000, 90000, 0);
  std::unique_ptr<GState> settings(new GState(362));
  settings->Put(new GValueAttribute(90, attr::kOrientation));
  std::unique_ptr<GMedia> media(CustomMediaFromSettings(size, settings.get(), nullptr));
  // Without a resolution there is nothing to compute dots from, so the result is null and callers
  // must check for it.
  EXPECT_EQ(media, nullptr);  // no resolution
  auto* resolution = new GState(attr::kResolution);
  resolution->Put(new GValueAttribute(300, attr::kResolutionX));
  resolution->Put(new GValueAttribute(600, attr::kResolutionY));
  settings->Put(resolution);
  media.reset(CustomMediaFromSettings(size, settings.get(), nullptr));
  ASSERT_NE(media, nullptr);
  // Dots are computed before the sides are swapped: 6 inches × 300 = 1800 and 9 inches × 600 =
  // 5400, then exchanged for orientation 90. Swapping first would give 2700 by 3600.
  EXPECT_EQ(media->Size(), GPoint(5400, 1800));
  EXPECT_EQ(media->XResolution(), 300);
  // The resolution passed in replaces the one in the settings, while the orientation is still read
  // from them.
  media.reset(CustomMediaAtResolution(size, settings.get(), nullptr, 600, 600));
  EXPECT_EQ(media->Size(), GPoint(5400, 3600));
  EXPECT_EQ(media->Rotation(), 90);
}

class CustomMediaFileTest : public ModelFileFixture {};

TEST_F(CustomMediaFileTest, CustomSizeAndMarginPoolRoundTripWithMatchingStoredSize) {
  GCustomMediaSize size(0x4006, "Envelope", kMicrometre, 110000, 220000, attr::kCustomMediaSizes);
  Bytes bytes = Save(&size);
  EXPECT_EQ(bytes.size(), size.RecursiveStoredSize());
  // After the magic, class id, root part and attribute part: version, code, name.
  EXPECT_EQ(bytes[4 + 2 + 12 + 8], 1);
  // The code 0x4006 is stored with its low byte first.
  EXPECT_EQ(bytes[4 + 2 + 12 + 8 + 4], 0x06);
  EXPECT_EQ(bytes[4 + 2 + 12 + 8 + 5], 0x40);
  std::unique_ptr<GCustomMediaSize> restored(Restore<GCustomMediaSize>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&size));
  EXPECT_EQ(restored->Unit(), kMicrometre);

  std::unique_ptr<GConfiguration> configuration(ConfigurationWithMarginPool());
  auto* pool = static_cast<GMarginPool*>(configuration->FindById(attr::kMediaMargins));
  bytes = Save(pool);
  EXPECT_EQ(bytes.size(), pool->RecursiveStoredSize());
  // The pool's own part follows the root part directly: 8 bytes for version and count, then one
  // record of sixteen 32-bit values, 64 bytes.
  EXPECT_EQ(bytes.size(), 4u + 2 + 12 + 8 + 64);
  std::unique_ptr<GMarginPool> restoredPool(Restore<GMarginPool>(bytes));
  ASSERT_NE(restoredPool, nullptr);
  ASSERT_EQ(restoredPool->RecordCount(), 1u);
  EXPECT_EQ(*restoredPool->RecordAt(0), *pool->RecordAt(0));
}

TEST_F(CustomMediaFileTest, MarginPoolOfAnotherVersionRestoresEmptyWhateverItHeld) {
  GMarginPool stored;
  MarginRecord record;
  stored.Append(&record);
  Bytes bytes = Save(&stored);
  bytes[4 + 2 + 12] = 2;
  // Nothing remains after the version, so the restore can succeed only if it stops reading there.
  bytes.resize(4 + 2 + 12 + 4);
  GMarginPool target;
  // The target starts with a record so that the final count of 0 shows the restore emptied it.
  target.Append(&record);
  WriteFileBytes(bytes);
  OLBinaryFile file(path_.c_str(), "rb");
  ASSERT_NE(OLRestoreObjectIntoFromFile(file, &target), nullptr);
  EXPECT_EQ(target.RecordCount(), 0u);
}

TEST_F(CustomMediaFileTest, DamagedCustomSizesAndMarginPoolsFailTheRestore) {
  GMarginPool pool;
  MarginRecord record;
  pool.Append(&record);
  Bytes poolBytes = Save(&pool);
  Bytes hugeCount = poolBytes;
  hugeCount[4 + 2 + 12 + 4 + 3] = 0x7F;  // a count of about two thousand million records
  EXPECT_EQ(Restore<GMarginPool>(hugeCount), nullptr);
  // Five bytes less leave the only record incomplete, and the restore gives null, not a pool with
  // part of a record.
  Bytes cutRecord(poolBytes.begin(), poolBytes.end() - 5);
  EXPECT_EQ(Restore<GMarginPool>(cutRecord), nullptr);

  GCustomMediaSize size(0x4006, "Envelope", kMicrometre, 110000, 220000, 0);
  Bytes sizeBytes = Save(&size);
  Bytes cutHeight(sizeBytes.begin(), sizeBytes.end() - 2);
  EXPECT_EQ(Restore<GCustomMediaSize>(cutHeight), nullptr);
  Bytes longName = sizeBytes;
  // This is the high byte of the name's length, after the version and the two-byte code. It claims
  // over a thousand million characters, far more than the file holds.
  longName[4 + 2 + 12 + 8 + 4 + 2 + 3] = 0x40;
  EXPECT_EQ(Restore<GCustomMediaSize>(longName), nullptr);
}

}  // namespace
}  // namespace model::test
