// The text font over a font file, with its metrics provider: what the writers ask of it,
// held against FreeType's rendering of the same font.

#include "writers/fonts/sources/GTrueTypeFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "writers/fonts/FontTestSupport.h"
#include "FreeTypeFace.h"
#include "TemporaryFontDirectory.h"
#include "model/values/GDataBlock.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/sources/FontSources.h"
#include "writers/fonts/sources/GTTFontFileRecord.h"
#include "writers/fonts/sources/GTrueTypeMetrics.h"
#include "writers/fonts/sources/GlyphOutlineRecord.h"

namespace writers::fonts::test {
namespace {

// The descriptor's glyphSelector takes these encoding numbers, and characters are then passed in
// that encoding: a font made with 17 is asked for Shift-JIS codes, not Unicode.
constexpr int32_t kUnicodeEncoding = 16;
constexpr int32_t kShiftJis = 17;
// 12 points at 300 dots per inch.
constexpr int16_t kTwelvePoints = 50;

// The size is in device pixels: 12 / 72 * 300 = 50, the number the tests also give
// FT_Set_Pixel_Sizes, so that both renderings can be compared pixel for pixel. The range ends at
// 0xFFFE, and the tests use 0xFFFF as the code the font cannot answer.
GFontDescriptor Description(const char* face, int32_t encoding, int16_t size = kTwelvePoints) {
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = 300;
  descriptor.size = size;
  descriptor.weight = 400;
  descriptor.glyphSelector = encoding;
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 0xFFFE;
  descriptor.defaultCharacter = 32;
  descriptor.xScale = descriptor.yScale = 1.0F;
  descriptor.name = face;
  return descriptor;
}

// The sources are installed after the base fixture is set up and removed before it is torn down,
// so they are in place only while the base fixture stands.
class TextFontTest : public ::fonts::test::FontPoolTest {
 protected:
  void SetUp() override {
    FontPoolTest::SetUp();
    FontSources::Install();
  }
  void TearDown() override {
    FontSources::Remove();
    FontPoolTest::TearDown();
  }
  static std::unique_ptr<GTrueTypeFont> Font(const char* face, int32_t encoding = kUnicodeEncoding) {
    return std::make_unique<GTrueTypeFont>(Description(face, encoding), GFontPlacement{}, 0);
  }
};

TEST_F(TextFontTest, AFontAsksForATrueTypeDownloadOnlyWhenItsFileHasTheTables) {
  struct Case {
    const char* face;
    int32_t encoding;
    const char* file;
    uint8_t flags;
  };
  // Arial and Courier New must resolve to the DejaVu files, MS Gothic under encoding 17 to Noto
  // Sans CJK. Later tests rely on the Arial mapping when they open kDejaVuSans directly in
  // FreeType.
  for (const Case c : {Case{"Arial", kUnicodeEncoding, kDejaVuSans, GFontSource::kTrueTypeDownload},
                       Case{"Courier New", kUnicodeEncoding, "truetype/dejavu/DejaVuSansMono.ttf",
                            GFontSource::kTrueTypeDownload},
                       Case{"MS Gothic", kShiftJis, kNotoSansCjk, GFontSource::kBitmapDownload}}) {
    SCOPED_TRACE(c.face);
    auto font = Font(c.face, c.encoding);
    EXPECT_EQ(font->Location().path, c.file);
    EXPECT_EQ(font->DownloadFlags(), c.flags);
    EXPECT_EQ(GFontSource::Of(font.get()), font.get());
  }
  // A far-east font without TrueType outlines is drawn as bitmaps of its own encoding.
  auto gothic = Font("MS Gothic", kShiftJis);
  GFontSource::GlyphBitmap bitmap;
  // 0x93FA is the Shift-JIS code of U+65E5, passed as one 16-bit value with the lead byte high.
  // More than 20 pixels each way at size 50 rules out an empty image without fixing its shape.
  ASSERT_TRUE(gothic->CharacterBitmap(0x93FA, bitmap));
  EXPECT_GT(bitmap.width, 20);
  EXPECT_GT(bitmap.height, 20);
}

// Without its file a font still answers: a bitmap download is asked for (the writers then
// look for a printer font), and every glyph question fails.
TEST_F(TextFontTest, AFontWhoseFileIsMissingFailsEveryGlyphQuestion) {
  // Must stand before the font is made: its constructor points the font directory at an empty
  // folder, so the lookup for Arial finds no file.
  TemporaryFontDirectory empty;
  auto font = Font("Arial");
  EXPECT_EQ(font->DownloadFlags(), GFontSource::kBitmapDownload);
  GFontSource::GlyphBitmap bitmap;
  EXPECT_FALSE(font->CharacterBitmap(u'A', bitmap));
  uint16_t count = 0;
  EXPECT_EQ(font->GetNumGlyphs(count), 0);
  EXPECT_EQ(font->GlyphIndex(u'A', kUnicodeEncoding), 0);
  EXPECT_EQ(font->TableLength(ttf::kHead), 0u);
  std::vector<uint8_t> outline;
  // 36 is a glyph index, not a character, so the call needs no character lookup and still has to
  // fail.
  EXPECT_EQ(font->GlyphOutline(36, outline), 0u);
  EXPECT_EQ(font->DownloadCharacter(u'A', kUnicodeEncoding), 0);
  int16_t width = 0;
  EXPECT_FALSE(font->MetricsProvider()->GetWidth(0, u'A', width));
}

TEST_F(TextFontTest, ABitmapOfAAt12PointsHasInkWhereFreeTypeHasIt) {
  FreeTypeFace face(kDejaVuSans, 0);
  ASSERT_TRUE(face);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.get(), 0, kTwelvePoints), 0);
  // The mono target renders one bit per pixel; a grey-level image could not be compared bit by
  // bit.
  ASSERT_EQ(FT_Load_Char(face.get(), 'A', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
  const FT_Bitmap& expected = face->glyph->bitmap;
  auto font = Font("Arial");
  GFontSource::GlyphBitmap bitmap;
  ASSERT_TRUE(font->CharacterBitmap(u'A', bitmap));
  EXPECT_EQ(bitmap.xOffset, face->glyph->bitmap_left);
  EXPECT_EQ(bitmap.yOffset, face->glyph->bitmap_top);
  ASSERT_EQ(bitmap.width, static_cast<int>(expected.width));
  ASSERT_EQ(bitmap.height, static_cast<int>(expected.rows));
  // FreeType's advance is in 26.6 fixed point, so adding 32 and shifting by 6 rounds to the
  // nearest pixel: 2200 (34.375) gives 2232 >> 6 = 34.
  EXPECT_EQ(bitmap.advance, (face->glyph->advance.x + 32) >> 6);
  // Our rows are padded to 32 bits: a width of 34 takes (34 + 31) / 32 * 4 = 8 bytes. FreeType's
  // rows have a length of their own, pitch, so the two buffers are stepped separately.
  const size_t rowBytes = (bitmap.width + 31) / 32 * 4;
  ASSERT_EQ(bitmap.rows.size(), rowBytes * bitmap.height);
  int inked = 0;
  for (unsigned row = 0; row < expected.rows; ++row) {
    // Runs over the padding too: past the glyph's width theirs is false, so a stray bit in our
    // padding fails the test. Checking the width first also keeps the read inside FreeType's row,
    // which may be shorter.
    for (unsigned column = 0; column < rowBytes * 8; ++column) {
      const bool ours = (bitmap.rows[row * rowBytes + column / 8] & (0x80 >> (column % 8))) != 0;
      const bool theirs = column < expected.width &&
                          (expected.buffer[row * expected.pitch + column / 8] & (0x80 >> (column % 8))) != 0;
      ASSERT_EQ(ours, theirs) << "row " << row << " column " << column;
      inked += ours ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 100);
}

// Reads an outline record back: per contour, whether it ends where it started, and the
// point counts of its curve records.
struct ReadOutline {
  int16_t leftBearing = 0;
  int16_t advance = 0;
  int contours = 0;
  // The flags start true and can only turn false, so one bad contour fails the glyph and a glyph
  // without contours passes.
  bool closed = true;
  bool cubicsWhole = true;
  bool sizesAddUp = true;
};

int32_t Little32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is made unsigned before the shift, as 0x80 or more shifted by 24 would not fit in
  // an int.
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<uint32_t>(bytes[at + 3]) << 24);
}

int16_t Little16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Walks nested lengths: the glyph header, then contours that open with their byte length and start
// point, then curve records of a type, a count and that many points of 8 bytes. The loops go by
// the stored lengths, so a wrong one shows up in sizesAddUp. The record must hold at least the
// glyph header.
ReadOutline Read(const std::vector<uint8_t>& record) {
  ReadOutline outline;
  outline.leftBearing = Little16(record, 2);
  outline.advance = Little16(record, 4);
  size_t at = GlyphOutlineRecord::kHeaderBytes;
  while (at + GlyphOutlineRecord::kContourHeaderBytes <= record.size()) {
    // The length counts from the contour's first byte, header included, so it leads straight to
    // the next contour.
    const size_t end = at + static_cast<uint32_t>(Little32(record, at));
    const int32_t startX = Little32(record, at + 8);
    const int32_t startY = Little32(record, at + 12);
    int32_t lastX = startX;
    int32_t lastY = startY;
    size_t curve = at + GlyphOutlineRecord::kContourHeaderBytes;
    while (curve + 4 <= end) {
      const uint16_t type = static_cast<uint16_t>(Little16(record, curve));
      const uint16_t count = static_cast<uint16_t>(Little16(record, curve + 2));
      // A cubic takes three points, two controls and an end, and starts from the point before it.
      if (type == GlyphOutlineRecord::kCubics && count % 3 != 0) outline.cubicsWhole = false;
      curve += 4 + size_t{8} * count;
      // A count that overshoots the contour stops here, before the last point is read; curve stays
      // beyond end, so the check below fails.
      if (curve > end) break;
      // The last point of a curve record is where the pen stands, whatever the type; after the
      // final record it must be the start point.
      lastX = Little32(record, curve - 8);
      lastY = Little32(record, curve - 4);
    }
    outline.sizesAddUp = outline.sizesAddUp && curve == end;
    outline.closed = outline.closed && lastX == startX && lastY == startY;
    ++outline.contours;
    at = end;
  }
  outline.sizesAddUp = outline.sizesAddUp && at == record.size();
  return outline;
}

TEST_F(TextFontTest, AnOutlineRecordHoldsFreeTypesContoursAsLinesAndCubics) {
  FreeTypeFace face(kDejaVuSans, 0);
  ASSERT_TRUE(face);
  auto font = Font("Arial");
  // Contour counts do not change with size, so FreeType loads these glyphs unscaled.
  for (char16_t character : std::u16string(u"AOg&\u00E9")) {
    SCOPED_TRACE(static_cast<int>(character));
    const uint16_t glyph = font->GlyphIndex(character, kUnicodeEncoding);
    ASSERT_NE(glyph, 0);
    ASSERT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE), 0);
    std::vector<uint8_t> record;
    const uint32_t length = font->GlyphOutline(glyph, record);
    ASSERT_EQ(length, record.size());
    const ReadOutline outline = Read(record);
    EXPECT_EQ(outline.contours, face->glyph->outline.n_contours);
    EXPECT_TRUE(outline.closed);
    EXPECT_TRUE(outline.cubicsWhole);
    EXPECT_TRUE(outline.sizesAddUp);
    uint16_t advance = 0;
    int16_t bearing = 0;
    ASSERT_EQ(font->GetHMetrics(glyph, advance, bearing), 1);
    EXPECT_EQ(outline.advance, advance);
  }
  std::vector<uint8_t> space;
  EXPECT_EQ(font->GlyphOutline(font->GlyphIndex(u' ', kUnicodeEncoding), space), GlyphOutlineRecord::kHeaderBytes)
      << "a blank glyph is its header";
}

TEST_F(TextFontTest, ProviderWidthsAreFreeTypesAdvancesAtTheFontsSize) {
  FreeTypeFace face(kDejaVuSans, 0);
  ASSERT_TRUE(face);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.get(), 0, kTwelvePoints), 0);
  auto font = Font("Arial");
  GFontMetricsProvider* provider = font->MetricsProvider();
  ASSERT_NE(dynamic_cast<GTrueTypeMetrics*>(provider), nullptr);
  for (char16_t character : std::u16string(u" AWil\u0416\u03A9")) {
    SCOPED_TRACE(static_cast<int>(character));
    ASSERT_EQ(FT_Load_Char(face.get(), character, FT_LOAD_NO_HINTING), 0);
    int16_t width = 0;
    ASSERT_TRUE(provider->GetWidth(0, character, width));
    // linearHoriAdvance is the unhinted advance in 16.16 pixels, hence the division by 65536. Half
    // a pixel of tolerance lets the provider round to a whole pixel without fixing how ties go.
    EXPECT_NEAR(width, face->glyph->linearHoriAdvance / 65536.0, 0.5);
  }
  int16_t width = 0;
  EXPECT_FALSE(provider->GetWidth(0, 0xFFFF, width)) << "a code without a glyph";
  std::vector<int16_t> widths;
  // Both ends of the range count, so 0x41 to 0x43 gives three widths, indexed from the first code.
  ASSERT_TRUE(font->GetWidths(0x41, 0x43, widths));
  ASSERT_EQ(widths.size(), 3u);
  for (uint16_t code = 0x41; code <= 0x43; ++code) {
    ASSERT_TRUE(provider->GetWidth(0, code, width));
    EXPECT_EQ(widths[code - 0x41], width);
  }
}

// Glyph data A is the glyph image at the size asked (the font's size and descent, here 0),
// B the outline record.
TEST_F(TextFontTest, TheProvidersGlyphDataAreTheImageAndTheOutline) {
  auto font = Font("Arial");
  std::vector<uint8_t> image;
  ASSERT_GT(font->GlyphDataA(u'A', image), GTTFontFileRecord::kImageHeaderBytes);
  GFontSource::GlyphBitmap bitmap;
  ASSERT_TRUE(font->CharacterBitmap(u'A', bitmap));
  model::test::Bytes expected;
  // The header is these five 16-bit values in this order; the rows follow with their 32-bit
  // padding kept.
  for (int16_t value : {bitmap.xOffset, bitmap.yOffset, bitmap.width, bitmap.height, bitmap.advance}) {
    model::test::Put16(expected, static_cast<uint16_t>(value));
  }
  expected.insert(expected.end(), bitmap.rows.begin(), bitmap.rows.end());
  EXPECT_EQ(image, expected);
  std::vector<uint8_t> outline;
  // GlyphDataB takes a character where GlyphOutline takes a glyph index; for the same letter both
  // must give the same bytes.
  ASSERT_GT(font->GlyphDataB(u'A', outline), 0u);
  std::vector<uint8_t> record;
  (void)font->GlyphOutline(font->GlyphIndex(u'A', kUnicodeEncoding), record);
  EXPECT_EQ(outline, record);
}

TEST_F(TextFontTest, CharactersGoIntoTheRecordAndNewTextRaisesTheRevision) {
  auto font = Font("Arial");
  const uint16_t glyph = font->GlyphIndex(u'A', kUnicodeEncoding);
  EXPECT_EQ(font->DownloadCharacter(u'A', kUnicodeEncoding), 1);
  std::unique_ptr<GDataBlock> cached;
  // The record is asked by glyph index, not by character, which is why the index is looked up
  // first.
  EXPECT_EQ(font->FontFile()->GetCachedGlyphData(glyph, cached), 1);
  EXPECT_EQ(font->DownloadCharacter(0xFFFF, kUnicodeEncoding), 0);
  EXPECT_EQ(font->Download(0, 0), 1);

  const uint32_t start = font->Revision();
  const std::u16string ab = u"AB";
  const std::u16string ba = u"BA";
  const std::u16string c = u"C";
  EXPECT_EQ(font->RegisterText({reinterpret_cast<const uint16_t*>(ab.data()), ab.size()}, 1), 1);
  // Two new characters in one call raise the revision by one, not by two.
  EXPECT_EQ(font->Revision(), start + 1);
  EXPECT_EQ(font->RegisterText({reinterpret_cast<const uint16_t*>(ba.data()), ba.size()}, 1), 1);
  EXPECT_EQ(font->Revision(), start + 1) << "no new character";
  EXPECT_EQ(font->RegisterText({reinterpret_cast<const uint16_t*>(c.data()), c.size()}, 2), 1);
  EXPECT_EQ(font->Revision(), start + 2);
  EXPECT_TRUE(font->UsedCharacters().Contains('C'));
}

TEST_F(TextFontTest, FontProviderAndRecordRoundTripAndTheRestoredFontDrawsAgain) {
  const FontFileLocation location{kDejaVuSans, 0};
  std::vector<std::function<MPersistentObject*()>> makers = {
      [] { return new GTrueTypeFont(Description("Arial", kUnicodeEncoding), GFontPlacement{}, 0); },
      [&] { return new GTrueTypeMetrics(location, kTwelvePoints, kUnicodeEncoding); },
      [&] { return new GTTFontFileRecord(5, location); },
  };
  ExpectFileRoundTripsWithMatchingStoredSize(makers);
  auto font = Font("Arial");
  // The restored font has only what the file held, so drawing again shows that this is enough to
  // find and open the font file.
  std::unique_ptr<GTrueTypeFont> restored(Restore<GTrueTypeFont>(Save(font.get())));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Location(), location);
  GFontSource::GlyphBitmap before;
  GFontSource::GlyphBitmap after;
  ASSERT_TRUE(font->CharacterBitmap(u'A', before));
  ASSERT_TRUE(restored->CharacterBitmap(u'A', after));
  EXPECT_EQ(after.rows, before.rows);
  int16_t width = 0;
  EXPECT_TRUE(restored->MetricsProvider()->GetWidth(0, u'A', width));
}

// One contour of a square with a rounded top: lines share a record, the quadratic segment
// becomes one cubic segment whose controls lie two thirds of the way to its control point.
TEST(GlyphOutlineRecordTest, TheRecordIsByteExact) {
  GlyphOutlineRecord outline;
  outline.MoveTo(0, 0);
  outline.LineTo(30, 0);
  outline.LineTo(30, 30);
  // From (30, 30) by control (15, 60) to (0, 30): the first cubic control is 30 - 2/3 * 15 = 20
  // and 30 + 2/3 * 30 = 50, the second 0 + 2/3 * 15 = 10 and again 50.
  outline.ConicTo(15, 60, 0, 30);
  // The curve has ended the earlier run of lines, so this closing line opens a record of its own
  // with one point.
  outline.LineTo(0, 0);
  const std::vector<uint8_t> record = outline.Finish({-2, 600, 700});
  model::test::Bytes expected;
  using model::test::Put16;
  using model::test::Put32;
  auto point = [&](int32_t x, int32_t y) {
    // Coordinates are 16.16 fixed point, so 30 is stored as 30 * 65536.
    Put32(expected, static_cast<uint32_t>(x * 65536));
    Put32(expected, static_cast<uint32_t>(y * 65536));
  };
  // The glyph header is five 16-bit words, with the left bearing second and the advance third,
  // where Read takes them from.
  Put16(expected, 0);
  Put16(expected, static_cast<uint16_t>(-2));
  Put16(expected, 600);
  Put16(expected, 0);
  Put16(expected, 700);
  // The contour's length, 76 bytes: its header of 16, two line points (4 + 16), three cubic points
  // (4 + 24) and one line point (4 + 8).
  Put32(expected, 16 + 4 + 16 + 4 + 24 + 4 + 8);
  Put32(expected, 0);
  point(0, 0);
  // Type 1 is a run of lines. Type 0x80 below marks cubics; its count is in points, so one segment
  // counts 3.
  Put16(expected, 1);
  Put16(expected, 2);
  point(30, 0);
  point(30, 30);
  Put16(expected, 0x80);
  Put16(expected, 3);
  point(20, 50);
  point(10, 50);
  point(0, 30);
  Put16(expected, 1);
  Put16(expected, 1);
  point(0, 0);
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace writers::fonts::test
