/*
 * Checks the description of a sheet of paper in dots and the pool that holds such descriptions. A
 * medium stores its size, printable extent and printable origin, and derives the far margins and
 * the printable rectangle from them in 16-bit arithmetic. The pool keeps distinct media in the
 * order they were added, so a lookup by code can answer with the first match and a filtered
 * iterator can walk the matches in order. The file tests spell out the stored bytes, then shorten
 * or alter them to see the restore fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaFilterIterator.h"
#include "model/media/GMediaPool.h"
#include "pipeline/GPeripheral.h"

namespace model::test {
namespace {

// The default size is 8.5 by 11 inches at 600 dpi. Extent and origin stay the same whatever size
// is passed, so only the default size has even margins: 5100 - 4900 - 100 = 100. The caller
// receives a new object and must hand it to a pool or an owning pointer.
GMedia* NewMedia(const char* name, int16_t code, int32_t rotation = 0, uint16_t xResolution = 600,
                 uint16_t yResolution = 600, GPoint size = GPoint(5100, 6600)) {
  return new GMedia(name, size, GPoint(4900, 6400), GPoint(100, 100), rotation, code, xResolution, yResolution,
                    attr::kMedia, 0, nullptr, nullptr);
}

TEST(GMediaTest, DefaultMediumHasMediaIdSixHundredDpiAndEmptyFields) {
  GMedia media;
  EXPECT_EQ(media.Id(), attr::kMedia);
  EXPECT_EQ(media.XResolution(), 600);
  EXPECT_EQ(media.YResolution(), 600);
  EXPECT_TRUE(media.Name().IsEmpty());
  EXPECT_TRUE(media.AuxName().IsEmpty());
  EXPECT_TRUE(media.MediaType().IsEmpty());
  EXPECT_EQ(media.Size(), GPoint());
  EXPECT_EQ(media.PrintableExtent(), GPoint());
  EXPECT_EQ(media.PrintableOrigin(), GPoint());
  EXPECT_EQ(media.Rotation(), 0);
  EXPECT_EQ(media.AuxCode(), 0);
  EXPECT_EQ(media.MediaCode(), 0);
}

TEST(GMediaTest, FarMarginsAndPrintableRectangleFollowFromSizeExtentAndOrigin) {
  struct Case {
    GPoint size, extent, origin;
    GPoint far;
    GRect rect;
  };
  // The far margin is size minus origin minus extent: 1000 - 40 - 900 = 60. The rectangle runs
  // from the origin to origin plus extent: 40 + 900 = 940. In the wrapping rows -32768 - 1 comes
  // out as 32767, and 1 + 32767 as -32768.
  const Case cases[] = {
      {{1000, 2000}, {900, 1800}, {40, 100}, {60, 100}, {40, 100, 940, 1900}},
      {{100, 100}, {100, 100}, {0, 0}, {0, 0}, {0, 0, 100, 100}},
      // Computations wrap in 16 bits.
      {{-32768, 0}, {1, 0}, {0, 0}, {32767, 0}, {0, 0, 1, 0}},
      {{0, 0}, {32767, 1}, {1, 0}, {-32768, -1}, {1, 0, -32768, 1}},
  };
  for (const Case& c : cases) {
    GMedia media("M", c.size, c.extent, c.origin, 0, 1, 600, 600, attr::kMedia, 0, nullptr, nullptr);
    EXPECT_EQ(media.FarMargins(), c.far);
    GRect rect;
    media.PrintableRect(rect);
    EXPECT_EQ(rect, c.rect);
    EXPECT_EQ(media.PrintableEnd(), GPoint(c.rect.right, c.rect.bottom));
  }
}

TEST(GMediaTest, NormalizeDegreesReducesEveryAngleToZeroThrough359) {
  // The remainder operator in C++ keeps the sign of the dividend, so negative angles need 360
  // added: -90 gives 270. INT32_MIN leaves -128 and so 232; it has no positive counterpart in 32
  // bits, which rules out negating the angle first.
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},     {359, 359}, {360, 0},   {450, 90},  {720, 0},          {-1, 359},
      {-90, 270}, {-360, 0},  {-361, 359}, {-720, 0}, {INT32_MIN, 232}, {INT32_MAX, 127},
  };
  for (auto [angle, normal] : cases) EXPECT_EQ(NormalizeDegrees(angle), normal) << angle;
}

TEST(GMediaTest, CopyIsEquivalentAndEachFieldTakesPartInEquivalence) {
  GMedia media("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 300, attr::kMedia,
               7, "aux", "Labels");
  GMedia copy(media);
  EXPECT_TRUE(copy.IsEquivalentTo(&media));
  // A copy takes over the serial number too. The changed flag, cleared next, has no part in the
  // comparison.
  EXPECT_EQ(copy.SerialNumber(), media.SerialNumber());
  copy.SetChanged(0);
  EXPECT_TRUE(copy.IsEquivalentTo(&media));

  // Each of these differs from the original in one field: horizontal resolution, vertical
  // resolution, id, height, rotation, media type and the y of the origin, in that order.
  const std::vector<GMedia> differing = {
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 300, 300, attr::kMedia, 7,
             "aux", "Labels"),
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 600, attr::kMedia, 7,
             "aux", "Labels"),
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 300, attr::kPageMedia,
             7, "aux", "Labels"),
      GMedia("Letter", GPoint(5100, 6601), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 300, attr::kMedia, 7,
             "aux", "Labels"),
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 0, 2, 600, 300, attr::kMedia, 7,
             "aux", "Labels"),
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 300, attr::kMedia, 7,
             "aux", nullptr),
      GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 101), 90, 2, 600, 300, attr::kMedia, 7,
             "aux", "Labels"),
  };
  for (const GMedia& other : differing) EXPECT_FALSE(other.IsEquivalentTo(&media));

  GMedia changed(media);
  changed.SetMediaCode(3);
  EXPECT_FALSE(changed.IsEquivalentTo(&media));
  // Assigning the original back undoes the previous setter, so each check again sees a single
  // difference.
  changed = media;
  changed.SetAuxCode(8);
  EXPECT_FALSE(changed.IsEquivalentTo(&media));
  changed = media;
  changed.SetAuxName("x");
  EXPECT_FALSE(changed.IsEquivalentTo(&media));
}

// Remembers the medium it was handed and answers 4, a value the test can recognise when ApplyTo
// passes it on.
class MediaRecordingPeripheral : public GPeripheral {
 public:
  uint16_t SetMedia(GMedia* media) override {
    applied = media;
    return 4;
  }
  GMedia* applied = nullptr;
};

TEST(GMediaTest, ApplyCallsTheMediaSetterAndKeepsTheChangedFlag) {
  MediaRecordingPeripheral peripheral;
  GMedia media;
  EXPECT_EQ(media.ApplyTo(&peripheral), 4);
  EXPECT_EQ(peripheral.applied, &media);
  // Applying does not clear the flag, so the medium still counts as changed afterwards. A null
  // peripheral gives 0.
  EXPECT_EQ(media.Changed(), 1);
  EXPECT_EQ(media.ApplyTo(nullptr), 0);
}

class GMediaFileTest : public ModelFileFixture {};


TEST_F(GMediaFileTest, StoredMediumHasTheFieldsInOrderAfterTheAttributePart) {
  GMedia media("A4", GPoint(4960, 7016), GPoint(4760, 6816), GPoint(100, 90), 270, 9, 600, 300, attr::kMedia, 5,
               "x", "Plain");
  // Clearing the flag and the serial numbers makes the leading words predictable, so the file can
  // be compared byte for byte.
  media.SetChanged(0);
  media.ClearSerialNumbers();
  Bytes expected;
  Put32(expected, 0x8888);
  Put16(expected, GMedia::kClassId);
  // These are the root part's version, id and serial number, the attribute part's version and
  // changed flag, and the version of the media part.
  for (uint32_t word : {1u, 190u, 0u, 1u, 0u, 1u}) Put32(expected, word);
  PutText(expected, "A4");
  // Size, extent and origin take 16 bits for each coordinate, whereas the rotation after them
  // takes 32. The media code comes last, behind the texts.
  for (uint16_t value : {4960, 7016, 4760, 6816, 100, 90}) Put16(expected, value);
  Put32(expected, 270);
  for (uint16_t value : {600, 300, 5}) Put16(expected, value);
  PutText(expected, "x");
  PutText(expected, "Plain");
  Put16(expected, 9);
  EXPECT_EQ(Save(&media), expected);
  EXPECT_EQ(media.RecursiveStoredSize(), expected.size());
  std::unique_ptr<GMedia> restored(Restore<GMedia>(expected));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&media));
  // A new medium starts with the flag at 1, so the 0 here was read from the file.
  EXPECT_EQ(restored->Changed(), 0);
}

TEST_F(GMediaFileTest, RestoringAnotherVersionKeepsEveryMediaField) {
  GMedia stored("A4", GPoint(1, 2), GPoint(1, 2), GPoint(0, 0), 0, 9, 300, 300, attr::kMedia, 0, nullptr, nullptr);
  Bytes bytes = Save(&stored);
  // Version 2 of the media part, with nothing after it: the restore stops at the version.
  const size_t version = 4 + 2 + 12 + 8;
  bytes.resize(version);
  Put32(bytes, 2);
  std::unique_ptr<GMedia> restored(Restore<GMedia>(bytes));
  ASSERT_NE(restored, nullptr);
  // The stored medium had 300 dpi and a name. Equality with a new medium, at 600 dpi and without
  // one, shows that the defaults were left in place.
  EXPECT_TRUE(restored->IsEquivalentTo(std::make_unique<GMedia>().get()));
}

TEST_F(GMediaFileTest, DamagedMediaAndPoolsFailTheRestore) {
  std::unique_ptr<GMedia> media(NewMedia("Letter", 2));
  Bytes whole = Save(media.get());
  // One byte less splits the media code, which is stored last, and two remove it. The last cut
  // keeps 40 bytes: 30 up to and including the media version, and 10 for whatever follows.
  for (size_t cut : {size_t{1}, size_t{2}, size_t{9}, whole.size() - 40}) {
    Bytes bytes(whole.begin(), whole.end() - static_cast<long>(cut));
    EXPECT_EQ(Restore<GMedia>(bytes), nullptr) << cut;
  }
  Bytes longName = whole;
  // Overwrites the lowest and highest bytes of the name's length, which then claims about two
  // thousand million characters.
  longName[4 + 2 + 12 + 8 + 4] = 0xFF;
  longName[4 + 2 + 12 + 8 + 4 + 3] = 0x7F;
  EXPECT_EQ(Restore<GMedia>(longName), nullptr);

  GMediaPool pool(attr::kMediaPool);
  pool.Add(NewMedia("Letter", 2));
  Bytes poolBytes = Save(&pool);
  // Losing three bytes at the end fails the whole pool; no partly filled pool comes back.
  poolBytes.resize(poolBytes.size() - 3);
  EXPECT_EQ(Restore<GMediaPool>(poolBytes), nullptr);
}

TEST_F(GMediaFileTest, PoolRoundTripKeepsMediaOrderAndSelection) {
  GMediaPool pool(attr::kMediaPool);
  pool.Add(NewMedia("Letter", 2));
  pool.Add(NewMedia("Legal", 3));
  // Moves the selection to the second medium, so a restore that fell back to the first would be
  // noticed.
  pool.SelectNext();
  Bytes bytes = Save(&pool);
  EXPECT_EQ(bytes.size(), pool.RecursiveStoredSize());
  std::unique_ptr<GMediaPool> restored(Restore<GMediaPool>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&pool));
  ASSERT_EQ(restored->Count(), 2);
  EXPECT_EQ(static_cast<GMedia*>(restored->Selected())->MediaCode(), 3);
  EXPECT_EQ(restored->Id(), attr::kMediaPool);
}

TEST(GMediaPoolTest, FactoryPoolHasIdZeroAndAcceptsOnlyDistinctMedia) {
  std::unique_ptr<GMediaPool> pool(GMediaPool().CreateSameKind());
  EXPECT_EQ(pool->Id(), 0);
  EXPECT_TRUE(pool->IsDerivedFrom(764));
  EXPECT_TRUE(pool->IsDerivedFrom(757));
  pool->Add(NewMedia("Letter", 2));
  // An equivalent medium is not added twice, and the value attribute below is refused because it
  // is not a medium, so the count stays at 1.
  pool->Add(NewMedia("Letter", 2));
  pool->Add(new GValueAttribute(1, 2));
  EXPECT_EQ(pool->Count(), 1);
  std::unique_ptr<GMediaPool> copy(pool->CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(pool.get()));
  // The pointers are equal: the copied pool refers to the same media objects as its source.
  EXPECT_EQ(copy->Selected(), pool->Selected());
  GEnumAttribute plain;
  EXPECT_FALSE(pool->IsEquivalentTo(&plain));
}

class GMediaPoolLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries vary rotation, resolution, size and code around the first one. The last shares
    // code, rotation and resolution with the first and is 100 dots narrower, which makes it
    // distinct enough to be added but second in a lookup by code.
    pool_.Add(NewMedia("Letter", 2, 0, 600, 600));
    pool_.Add(NewMedia("Letter 90", 2, 90, 600, 600));
    pool_.Add(NewMedia("Letter 300", 2, 0, 300, 300));
    pool_.Add(NewMedia("Letter 600x300", 2, 0, 600, 300));
    pool_.Add(NewMedia("Legal", 3, 0, 600, 600, GPoint(5100, 8400)));
    pool_.Add(NewMedia("Negative", 4, 0, 600, 600, GPoint(-1, 100)));
    pool_.Add(NewMedia("Letter twin", 2, 0, 600, 600, GPoint(5000, 6600)));
  }
  // Runs the iterator to its end, which also sets it back to before the first medium.
  std::vector<std::string> Names(GMediaFilterIterator& media) {
    std::vector<std::string> names;
    while (media.Advance()) names.push_back(static_cast<GMedia*>(media.Current())->Name().Data());
    return names;
  }
  GMediaPool pool_{attr::kMediaPool};
};

TEST_F(GMediaPoolLookupTest, FindByCodeMatchesCodeRotationAndBothResolutions) {
  struct Case {
    int16_t code;
    int32_t rotation;
    uint16_t x, y;
    const char* name;
  };
  const Case cases[] = {
      {2, 0, 600, 600, "Letter"},  // the first of two that share code, rotation and resolution
      {2, 90, 600, 600, "Letter 90"},
      {2, 0, 300, 300, "Letter 300"},
      {2, 0, 600, 300, "Letter 600x300"},
      {3, 0, 600, 600, "Legal"},
      {2, 180, 600, 600, nullptr},
      {2, 0, 300, 600, nullptr},
      {4, 0, 600, 600, nullptr},  // negative sizes are never found
      {5, 0, 600, 600, nullptr},
  };
  for (const Case& c : cases) {
    GMedia* found = pool_.FindByCode(c.code, c.rotation, c.x, c.y);
    if (c.name == nullptr) {
      EXPECT_EQ(found, nullptr) << c.code << " " << c.rotation;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->Name(), c.name);
    }
  }
  // With one resolution given, it applies to both directions.
  EXPECT_EQ(pool_.FindByCode(2, 0, 300), pool_.FindByCode(2, 0, 300, 300));
  GMediaPool empty;
  EXPECT_EQ(empty.FindByCode(2, 0, 600), nullptr);
}

TEST_F(GMediaPoolLookupTest, FilteredIteratorYieldsQualifyingMediaInOrderAndStartsOverAfterTheEnd) {
  std::unique_ptr<GMediaFilterIterator> media(
      pool_.NewFilteredIterator(0, 600, 600, GPoint(0, 0), GPoint(32767, 32767)));
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(Names(*media), (std::vector<std::string>{"Letter", "Legal", "Letter twin"}));
  // Once Advance has returned false the index is -1 again, so the same iterator can be walked a
  // second time with the same result.
  EXPECT_EQ(media->Index(), -1);
  EXPECT_EQ(Names(*media), (std::vector<std::string>{"Letter", "Legal", "Letter twin"}));

  // Both corners of the size range are included: the twin is 5000 wide and Letter 5100, and both
  // pass. Legal is too high at 8400.
  std::unique_ptr<GMediaFilterIterator> boxed(
      pool_.NewFilteredIterator(0, 600, 600, GPoint(5000, 6600), GPoint(5100, 6600)));
  EXPECT_EQ(Names(*boxed), (std::vector<std::string>{"Letter", "Letter twin"}));
  // Unlike FindByCode, the iterator does yield a negative size when the range allows it, here a
  // width of -1.
  std::unique_ptr<GMediaFilterIterator> withNegative(
      pool_.NewFilteredIterator(0, 600, 600, GPoint(-1, 0), GPoint(0, 100)));
  EXPECT_EQ(Names(*withNegative), (std::vector<std::string>{"Negative"}));
}

}  // namespace
}  // namespace model::test
