/*
 * Checks how a downloadable font answers widths and glyph data, sends its used characters and is
 * saved to and restored from a file. Width and glyph queries go to the font's metrics provider,
 * here a double that logs its calls and can be told to fail; the font itself fills in the default
 * width where a code has none. Used codes are first collected from text and then downloaded in one
 * pass. The provider is stored inside the font as a nested object and comes back with it.
 */
#include "writers/fonts/GDownloadableFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestFont.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"
#include "writers/fonts/GFontDatabase.h"

namespace writers::fonts::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Width base 100: a code's width is 100 + code; the default character (32) is 132.
constexpr int16_t kDefault = 132;

// The counter is wider than the codes: a 16-bit one could never exceed a last of 65535, and the
// loop would not end.
std::vector<int16_t> Widths(uint16_t first, uint16_t last, std::initializer_list<uint16_t> defaulted) {
  std::vector<int16_t> widths;
  for (uint32_t code = first; code <= last; ++code) {
    bool isDefault = std::find(defaulted.begin(), defaulted.end(), code) != defaulted.end();
    widths.push_back(isDefault ? kDefault : TestMetricsProvider::WidthOf(100, code));
  }
  return widths;
}

class FontTest : public ::testing::Test {
 protected:
  ProviderMakerScope maker_;
  // Built after maker_, which must already be installed when the font is constructed or the font
  // gets no provider; provider_ then refers to the font's own.
  TestFont font_{SampleDescriptor(), GFontPlacement{}, 77};
  TestMetricsProvider& provider_ = ProviderOf(font_);
};

TEST_F(FontTest, WidthsOutsideTheCharacterRangeTakeTheDefaultWidth) {
  struct Case {
    uint16_t first;
    uint16_t last;
    std::vector<int16_t> expected;
    std::vector<std::string> calls;
  };
  // The sample font covers codes 32 to 126. For 30 to 40 the default is asked first, then just 32
  // to 40, which gives 132 twice, then 132 for code 32 itself and so on up to 140. A request
  // wholly outside makes no range query, and one wholly inside does not ask for the default.
  const Case cases[] = {
      {30, 40, Widths(30, 40, {30, 31}), {"width 32", "range 32-40"}},
      {120, 130, Widths(120, 130, {127, 128, 129, 130}), {"width 32", "range 120-126"}},
      {10, 20, std::vector<int16_t>(11, kDefault), {"width 32"}},
      {40, 50, Widths(40, 50, {}), {"range 40-50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    provider_.calls.clear();
    std::vector<int16_t> widths;
    ASSERT_TRUE(font_.GetWidths(c.first, c.last, widths));
    EXPECT_EQ(widths, c.expected);
    EXPECT_EQ(provider_.calls, c.calls);
  }
}

TEST_F(FontTest, AFailedRangeQueryAsksEachCodeAndDefaultsThoseThatFail) {
  provider_.failRange = true;
  provider_.failing = {42};
  std::vector<int16_t> widths;
  ASSERT_TRUE(font_.GetWidths(40, 44, widths));
  EXPECT_EQ(widths, Widths(40, 44, {42}));
}

TEST_F(FontTest, WidthsFailWhenTheDefaultWidthIsNeededAndMissing) {
  provider_.failing = {32};
  std::vector<int16_t> widths;
  EXPECT_FALSE(font_.GetWidths(20, 40, widths));
  // Codes 40 to 44 are not among the failing ones, yet the answer is false: once the range query
  // has failed, the default width must be available, whether or not a code ends up using it.
  provider_.failRange = true;
  EXPECT_FALSE(font_.GetWidths(40, 44, widths));
  EXPECT_FALSE(font_.GetWidths(44, 40, widths));
  provider_.failRange = false;
  EXPECT_TRUE(font_.GetWidths(40, 44, widths));
}

TEST_F(FontTest, TextWidthsFollowTheTextAndAskTheDefaultOnce) {
  provider_.failing = {7, 8};
  const uint16_t text[] = {65, 7, 66, 8, 65};
  std::vector<int16_t> widths;
  ASSERT_TRUE(font_.GetTextWidths(text, widths));
  EXPECT_EQ(widths, (std::vector<int16_t>{165, kDefault, 166, kDefault, 165}));
  EXPECT_EQ(std::count(provider_.calls.begin(), provider_.calls.end(), "width 32"), 1);
  provider_.failing.insert(32);
  EXPECT_FALSE(font_.GetTextWidths(text, widths));
}

TEST_F(FontTest, GlyphDataGoesToTheProviderAtSizePlusDescent) {
  std::vector<uint8_t> data;
  // The provider is asked for size 60, the sample's size of 50 plus a descent of 10. The unequal
  // answers 3 and 5 would show a mix-up of the two calls.
  EXPECT_EQ(font_.GlyphDataA(7, data), 3U);
  EXPECT_EQ(font_.GlyphDataB(8, data), 5U);
  EXPECT_EQ(provider_.calls, (std::vector<std::string>{"glyphA 7 size 60", "glyphB 8 size 60"}));
}

// A font restored from a file that held no provider must not be asked through a null one.
TEST(GDownloadableFontTest, AFontWithoutProviderAnswersNoWidthsAndNoGlyphs) {
  TestFont font(SampleDescriptor(), GFontPlacement{}, 1);
  ASSERT_EQ(font.MetricsProvider(), nullptr);
  std::vector<int16_t> widths;
  std::vector<uint8_t> data;
  const uint16_t text[] = {65};
  EXPECT_FALSE(font.GetWidths(40, 44, widths));
  EXPECT_FALSE(font.GetTextWidths(text, widths));
  EXPECT_EQ(font.GlyphDataA(65, data), 0U);
  EXPECT_EQ(font.GlyphDataB(65, data), 0U);
}

TEST_F(FontTest, UsedCharactersDownloadInOrderAndTheLastAnswerDecides) {
  const uint16_t text[] = {66, 65, 300, 65};
  // All four text positions are counted, though 65 repeats; the download then takes each code
  // once, in ascending order.
  EXPECT_EQ(font_.AddTextCodes(text), 4U);
  EXPECT_EQ(font_.DownloadUsedCharacters(), 1);
  EXPECT_EQ(font_.downloaded, (std::vector<std::pair<uint32_t, int32_t>>{{65, 16}, {66, 16}, {300, 16}}));
  // The codes stay in the font after a download, so they can be sent again. With 300 failing the
  // answer is 0, although 65 and 66 come first and succeed.
  font_.ready = 5;
  EXPECT_EQ(font_.DownloadUsedCharacters(), 5);
  font_.failingDownloads = {300};
  EXPECT_EQ(font_.DownloadUsedCharacters(), 0);
}

TEST(GDownloadableFontTest, EachNewFontTakesTheNextKeyAndRevisionsStopAtTheTop) {
  TestFont a(SampleDescriptor(), GFontPlacement{}, 0);
  TestFont b(SampleDescriptor(), GFontPlacement{}, 0);
  EXPECT_EQ(b.Key(), a.Key() + 1);
  EXPECT_EQ(GFontDatabase::NextFontKey(), b.Key() + 1);
  a.BumpRevision();
  EXPECT_EQ(a.Revision(), 1U);
  // At the top a further bump must not wrap to 0: a proxy refuses a font whose revision is older
  // than the one it saved.
  a.SetRevision(0xFFFFFFFF);
  a.BumpRevision();
  EXPECT_EQ(a.Revision(), 0xFFFFFFFFU);
}

class FontFileTest : public plat::test::SandboxFileTest {
 protected:
  Bytes Save(const OLCollectable* object) {
    {
      // The file object is destroyed at the end of this block, before the bytes are read back.
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }
  std::unique_ptr<TestFont> Restore(const Bytes& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return std::unique_ptr<TestFont>(ReadPtrFromFile<TestFont>(file));
  }

  ProviderMakerScope maker_;
};

GFontPlacement SamplePlacement() {
  GFontPlacement placement;
  // The file keeps whole degrees, so the half is lost there; the -90 below is held and stored as
  // 270.
  placement.angleA = 90.5F;
  placement.textAngle = -90.0F;
  placement.requestedWeight = 700;
  placement.italicRequested = 1;
  placement.value3 = 3;
  placement.value4 = 4;
  placement.flags = GFontPlacement::kNoResidentFont;
  placement.angleC = 45.0F;
  placement.value5 = 5;
  placement.value6 = 6;
  return placement;
}

// The layout, field by field, as font spool files carry it.
TEST_F(FontFileTest, StoredLayoutIsByteExact) {
  TestFont font(SampleDescriptor("Ab"), SamplePlacement(), 9);
  font.SetRevision(3);
  // Serial numbers are part of the stored bytes, the last of the three words in each object's
  // part, so both objects need theirs at 0 for a fixed expectation.
  font.ClearSerialNumbers();
  ProviderOf(font).ClearSerialNumbers();
  Bytes expected;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) expected.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put(0x8888, 4);
  put(kTestFontClassId, 2);
  for (uint32_t word : {1u, 0u, 0u}) put(word, 4);  // the persistent object's part
  put(1, 4);                                        // version
  for (uint32_t metric : {600u, 600u, 40u, 10u, 0u}) put(metric, 2);
  for (uint32_t metric : {0u, 0u, 0u}) put(metric, 4);
  put(400, 2);                 // weight
  put(16, 4);                  // glyph selector
  put(0x3F800000, 4);          // x scale 1.0
  put(0x3F800000, 4);          // y scale 1.0
  put(50, 2);                  // size
  put(0, 4);                   // metric 14
  put(0, 4);                   // metric 15
  put(0, 2);                   // metric 16
  put(30, 2);                  // cell width
  for (uint32_t code : {32u, 126u, 32u, 0u}) put(code, 2);
  put(2, 4);
  expected.push_back('A');
  expected.push_back('b');
  put(0, 4);                   // metric 22
  put(2048, 2);                // units per em
  put(90, 4);                  // angle A, whole degrees
  put(270, 4);                 // text angle
  put(700, 2);                 // requested weight
  for (uint32_t value : {1u, 3u, 4u}) put(value, 4);
  put(GFontPlacement::kNoResidentFont, 4);
  put(45, 4);                  // angle C
  put(5, 4);
  put(6, 4);
  put(kTestProviderClassId, 2);  // the provider, a nested object
  for (uint32_t word : {1u, 0u, 0u}) put(word, 4);
  put(1, 4);
  put(100, 4);
  put(font.Key(), 4);
  put(3, 4);                   // revision
  Bytes saved = Save(&font);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(saved.size(), font.RecursiveStoredSize());
}

TEST_F(FontFileTest, RoundTripKeepsKeyRevisionAndProviderAndClearsTheDeviceHandle) {
  TestFont font(SampleDescriptor(), SamplePlacement(), 9);
  font.SetRevision(4);
  std::unique_ptr<TestFont> restored = Restore(Save(&font));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Descriptor() == font.Descriptor());
  EXPECT_EQ(restored->Key(), font.Key());
  EXPECT_EQ(restored->Revision(), 4U);
  EXPECT_EQ(restored->DeviceHandle(), 0);
  EXPECT_EQ(restored->Placement().angleA.Value(), 90.0F);  // whole degrees
  EXPECT_EQ(restored->Placement().textAngle.Value(), 270.0F);
  EXPECT_EQ(restored->Placement().flags, GFontPlacement::kNoResidentFont);
  // Once the fractions are gone, a second trip changes nothing.
  std::unique_ptr<TestFont> again = Restore(Save(restored.get()));
  ASSERT_NE(again, nullptr);
  // Compared with the first restored font, since the original still has its half degree.
  EXPECT_TRUE(again->IsEquivalentTo(restored.get()));
  EXPECT_EQ(ProviderOf(*restored).WidthBase(), 100);
}

TEST_F(FontFileTest, AFontWithoutProviderStoresTheNilObject) {
  // Must come before the font is built, which is when it would get its provider.
  GFontMetricsProvider::InstallMaker(nullptr);
  TestFont font(SampleDescriptor(), SamplePlacement(), 9);
  Bytes saved = Save(&font);
  EXPECT_EQ(saved.size(), font.RecursiveStoredSize());
  std::unique_ptr<TestFont> restored = Restore(saved);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->MetricsProvider(), nullptr);
}

TEST_F(FontFileTest, DamagedDataFailsTheRestore) {
  TestFont font(SampleDescriptor(), SamplePlacement(), 9);
  const Bytes saved = Save(&font);
  // Cut 20 falls inside the version and 60 just after the size; the last two end right before the
  // provider and one byte short of the full revision.
  for (size_t cut : {size_t{20}, size_t{60}, saved.size() - 30, saved.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Restore(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut))), nullptr);
  }
  // The provider's place holding another model object.
  Bytes foreign = saved;
  // The key and revision take the last 8 bytes, and the provider before them 22: class id 2,
  // object part 12, version 4, width base 4.
  const size_t provider = saved.size() - 8 - 22;
  foreign[provider] = static_cast<uint8_t>(kTestFontClassId);
  foreign[provider + 1] = static_cast<uint8_t>(kTestFontClassId >> 8);
  EXPECT_EQ(Restore(foreign), nullptr);
}

}  // namespace
}  // namespace writers::fonts::test
