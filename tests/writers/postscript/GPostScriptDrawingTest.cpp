// The PostScript writer's drawing, colours, images, patterns and raster operations: the
// text it writes and the marks Ghostscript makes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "writers/GPatternPaint.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/postscript/PostScriptFixture.h"

namespace pstest {
namespace {

using Bytes = std::vector<uint8_t>;

// A top-down bitmap of packed rows that owns a copy of the bytes; the palette (from new)
// goes to the bitmap.
GBitmap MakeBitmap(int16_t width, int16_t height, uint8_t bits, const Bytes& rows, GPaletteTable* palette = nullptr) {
  // The description has to agree with itself: dataSize counts the packed bytes, and the rectangle
  // runs from 0 to width and height. Rows are not padded to four bytes, so 8 pixels at 1 bit take
  // one byte and 16 take two.
  GBitmapDescription description;
  description.ownsData = 1;
  // Empty rows still get one byte of storage, while dataSize below records zero.
  description.data = new uint8_t[std::max<size_t>(rows.size(), 1)];
  std::copy(rows.begin(), rows.end(), description.data);
  description.dataSize = static_cast<uint32_t>(rows.size());
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.palette = palette;
  return GBitmap(description);
}

// The entries point into the caller's vector, which in some tests is a temporary that ends with
// the calling statement, so the pointers must not be used later. The new table is then handed to
// MakeBitmap, whose bitmap takes it over.
GPaletteTable* Palette(const std::vector<GRGBColor>& colors) {
  std::vector<const GRGBColor*> entries;
  for (const GRGBColor& color : colors) entries.push_back(&color);
  return new GPaletteTable(entries);
}

// The mean gray of device pixels (600 dpi) as rendered at 72 dpi.
double MeanOf(const Page& page, int left, int top, int right, int bottom) {
  // Whole-number division rounds each edge down: 700 becomes 84 and 1700 becomes 204. When
  // checking a mark, keep the area inside it by more than the one rendered pixel this can cost.
  return page.MeanGray(left * 72 / 600, top * 72 / 600, right * 72 / 600, bottom * 72 / 600);
}

std::vector<int> RgbOf(const Page& page, int x, int y) { return page.RgbAt(x * 72 / 600, y * 72 / 600); }

// The drawing helpers are called inside the callback given to Job, while a page is open. They use
// EXPECT, so a failed call is recorded and the rest of the job is still written.
class PostScriptDrawing : public PostScriptFixture {
 protected:
  // Also selects no pen, so shapes are filled without an outline. The pen call accounts for the
  // "I" line in the expected text; jobs that set only a brush do not have it.
  void SetBrushColour(uint8_t r, uint8_t g, uint8_t b) {
    GBrush brush(new GColorPaint(new GRGBColor(r, g, b, 255)), 0);
    EXPECT_EQ(writer->SetBrush(&brush), 0);
    GNoPen pen;
    EXPECT_EQ(writer->SetNoPen(&pen), 0);
  }
  // The writer turns the edges into extents followed by the left and top edge. For example, 600,
  // 3000, 1200, 3600 is written as "600 600 600 3000 B".
  void Rectangle(int16_t l, int16_t t, int16_t r, int16_t b) {
    GRectangleGraphic rectangle(GRect{l, t, r, b}, nullptr, 0);
    EXPECT_EQ(writer->DrawRectangle(&rectangle), 0);
  }
  // The whole bitmap is the source, scaled to the destination. A result of 0 is expected even
  // where the image is left out, as with an oversized palette, damaged data or a clip off the
  // page, so tests must look at the text or the rendering to tell whether it was drawn.
  void Image(const GBitmap& bitmap, GRect destination) {
    GRasterGraphic raster(bitmap, nullptr, bitmap.Bounds(), destination, GBitmap());
    EXPECT_EQ(writer->DrawRaster(&raster), 0);
  }
  // The one page's text between its setup and its end.
  std::string PageBody() const {
    // The result includes the %%EndPageSetup line and stops before "AS". In a job of several pages
    // it is the first page's text. Without the first marker substr throws; without the second the
    // rest of the job is returned.
    const std::string text = Text();
    const size_t begin = text.find("%%EndPageSetup\r\n");
    const size_t end = text.find("AS\r\ngrestore", begin);
    return text.substr(begin, end - begin);
  }
};

TEST_F(PostScriptDrawing, BrushColoursAreRgbInColourJobsAndGrayOtherwise) {
  // Pure red becomes gray 76, about 30 percent of 255, when colour is printed as gray. The text
  // then carries one component with F instead of three with H, and the AK flag drops from 1 to 0.
  struct Case {
    int16_t printAsGray;
    const char* brush;
    std::vector<int> rendered;
  };
  for (const Case& c : {Case{0, "1 AK\r\n255 0 0 H\r\n", {255, 0, 0}}, Case{1, "0 AK\r\n76 F\r\n", {76, 76, 76}}}) {
    // GoogleTest has already run SetUp once, so each round tears that fixture down and builds a
    // new writer and an empty output. The last SetUp is matched by GoogleTest's own TearDown.
    TearDown();
    SetUp();
    SetJob(attr::kPrintColorAsGray, c.printAsGray);
    SetPageMedia(LetterMedia());
    Job(1, [&] {
      SetBrushColour(255, 0, 0);
      Rectangle(600, 600, 1200, 1200);
    });
    EXPECT_NE(PageBody().find(std::string(c.brush) + "I\r\nO\r\n600 600 600 600 B\r\n"), std::string::npos)
        << PageBody();
    const Rendering r = Rendered();
    // An assertion, because the lines below index the first page.
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(RgbOf(r.pages[0], 900, 900), c.rendered);
    // 1500 lies to the right of the square's edge at 1200, so the paper must still be white there.
    EXPECT_EQ(RgbOf(r.pages[0], 1500, 900), (std::vector<int>{255, 255, 255}));
  }
}

TEST_F(PostScriptDrawing, APolygonIsOneMoveAndItsPointsReadFromTheFile) {
  Job(1, [&] {
    SetBrushColour(0, 0, 0);
    // A right triangle whose first corner is repeated to close it. The slanted side is the line x
    // + y = 3600.
    std::vector<GPoint> points = {{600, 600}, {3000, 600}, {600, 3000}, {600, 600}};
    GPolygonGraphic polygon({true, points.data(), 4}, nullptr, 0);
    EXPECT_EQ(writer->DrawPolygon(&polygon), 0);
  });
  // The first point is written twice: once for the move, then again among the four points that
  // follow the count.
  EXPECT_NE(PageBody().find("O\r\n600 600 Q\r\n4 c M\r\n600 600 3000 600 600 3000 600 600 N\r\nP\r\n"),
            std::string::npos)
      << PageBody();
  const Rendering r = Rendered();
  // The far corner of this area sums to 2400, inside the slanted side. The next area starts at
  // 4800, well outside it, and must be untouched paper.
  EXPECT_LT(MeanOf(r.pages[0], 700, 700, 1200, 1200), 1);
  EXPECT_EQ(MeanOf(r.pages[0], 2400, 2400, 2900, 2900), 255);
}

TEST_F(PostScriptDrawing, AColourImageOf24BitsIsDirectRgb) {
  SetJob(attr::kPrintColorAsGray, 0);
  SetPageMedia(LetterMedia());
  Bytes rows;
  // Sixteen pixels of three bytes fill the 4 by 4 bitmap. The bytes are in blue, green, red order,
  // so 0, 0, 255 is red, and reading them the other way round would render blue.
  for (int i = 0; i < 16; ++i) rows.insert(rows.end(), {0, 0, 255});  // blue, green, red
  Job(1, [&] { Image(MakeBitmap(4, 4, 24, rows), GRect{600, 600, 1800, 1800}); });
  const std::string body = PageBody();
  // "0 h" marks direct colour where palette images have "1 h", followed by 8 bits, 4 by 4 pixels
  // and a target of 1200 by 1200. The 4 before AQ matches the number of rows.
  EXPECT_NE(body.find("1 AK\r\n600 600 Q\r\n0 h 8 i 4 j 4 k 1200 1200 g AP\r\n0 4 1 1 AQ\r\n0 l "), std::string::npos)
      << body;
  // AL closes a palette, and direct colour has none.
  EXPECT_EQ(body.find(" AL"), std::string::npos);
  const Rendering r = Rendered();
  EXPECT_EQ(RgbOf(r.pages[0], 1200, 1200), (std::vector<int>{255, 0, 0}));
}

TEST_F(PostScriptDrawing, AnIndexedImageWithAGrayPaletteTakesAGrayPaletteEvenInColour) {
  SetJob(attr::kPrintColorAsGray, 0);
  SetPageMedia(LetterMedia());
  std::vector<GRGBColor> grays;
  for (int i = 0; i < 256; ++i) grays.emplace_back(i, i, i, 255);
  // Every pixel is index 64, which the ramp maps to gray 64, so the rendered mean shows that the
  // palette was applied in the right order.
  Job(1, [&] { Image(MakeBitmap(4, 4, 8, Bytes(16, 64), Palette(grays)), GRect{600, 600, 1800, 1800}); });
  const std::string body = PageBody();
  // The leading 0 marks a gray palette with one byte per entry; a colour palette starts with 1 and
  // has three.
  const size_t palette = body.find("0 8 <000102");
  ASSERT_NE(palette, std::string::npos) << body;
  // "0 8 <" is 5 characters, and 256 entries of two hex digits are 512, so the closing bracket
  // must come exactly 517 characters on. A shorter or three-component palette would move it.
  EXPECT_EQ(body.find("> AL\r\n", palette), palette + 5 + 512);
  EXPECT_NE(body.find("1 h 8 i"), std::string::npos);
  EXPECT_NEAR(MeanOf(Rendered().pages[0], 700, 700, 1700, 1700), 64, 2);
}

TEST_F(PostScriptDrawing, AFourBitPaletteIsPaddedToSixteenEntries) {
  SetJob(attr::kPrintColorAsGray, 0);
  SetPageMedia(LetterMedia());
  GPaletteTable* palette = Palette({{255, 0, 0, 255}, {0, 0, 255, 255}});
  // Two pixels share a byte, high half first, so the rows are 0, 1, 0, 1 and 1, 0, 1, 0.
  Job(1, [&] { Image(MakeBitmap(4, 2, 4, Bytes{0x01, 0x01, 0x10, 0x10}, palette), GRect{600, 600, 1800, 1800}); });
  const std::string body = PageBody();
  // Red and blue take 12 digits and the 14 missing entries are written as black, giving the 16
  // entries that 4 bits can address.
  EXPECT_NE(body.find("1 8 <FF00000000FF" + std::string(14 * 6, '0') + "> AL\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("1 h 4 i"), std::string::npos);
  const Rendering r = Rendered();
  // Each bitmap pixel covers 300 device pixels across and 600 down. 700 is therefore in column 0
  // and 1000 in column 1, both in the first row.
  EXPECT_EQ(RgbOf(r.pages[0], 700, 700), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(RgbOf(r.pages[0], 1000, 700), (std::vector<int>{0, 0, 255}));
}

TEST_F(PostScriptDrawing, APaletteLargerThanItsDepthIsRefused) {
  SetPageMedia(LetterMedia());
  // Three entries where 1 bit can address only two. The image is dropped without an error status,
  // and the page itself still comes out.
  GPaletteTable* palette = Palette({{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}});
  Job(1, [&] { Image(MakeBitmap(8, 1, 1, Bytes{0x0F}, palette), GRect{600, 600, 1800, 1800}); });
  EXPECT_EQ(PageBody().find("AP"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

// PSItem580: 1 ASCII85 and run-length, 2 hex and run-length, 0 hex as it is.
TEST_F(PostScriptDrawing, ImageDataByTheEncodingSetting) {
  struct Case {
    int16_t setting;
    const char* block;
    const char* end;
  };
  // The third number before AQ tells whether the data is run-length coded, the fourth is 2 for
  // ASCII85 and 1 for hex. Only setting 0 leaves the eight pixels of 128 readable, as 80 in hex,
  // so only there is the data itself compared.
  for (const Case& c : {Case{1, "0 2 1 2 AQ\r\n0 l \r\n", "~>\r\nAR\r\n"}, Case{2, "0 2 1 1 AQ\r\n0 l \r\n", ">\r\nAR\r\n"},
                        Case{0, "0 2 0 1 AQ\r\n0 l \r\n8080808080808080>\r\nAR\r\n", ">\r\nAR\r\n"}}) {
    TearDown();
    SetUp();
    SetJob(attr::kPrintColorAsGray, 1);
    SetJob(attr::kPSItem580, c.setting);
    SetPageMedia(LetterMedia());
    Job(1, [&] { Image(MakeBitmap(4, 2, 8, Bytes(8, 128)), GRect{600, 600, 1800, 1800}); });
    const std::string body = PageBody();
    EXPECT_NE(body.find(c.block), std::string::npos) << c.setting << body;
    EXPECT_NE(body.find(c.end), std::string::npos) << c.setting << body;
    // PostScript's ASCII85 decoder expects no opening marker: "<" would count as data and "~"
    // would begin the end marker.
    EXPECT_EQ(body.find("<~"), std::string::npos);
    EXPECT_NEAR(MeanOf(Rendered().pages[0], 700, 700, 1700, 1700), 128, 2) << c.setting;
  }
}

TEST_F(PostScriptDrawing, OnlyRasterOperationsOfKind1AreWritten) {
  Job(1, [&] {
    // Other kinds return 0 but leave no text, which the comparison of the whole page body below
    // proves.
    for (const int32_t kind : {0, 2}) {
      GRasterOperation rop(0xAA22, kind, 0);
      EXPECT_EQ(writer->SetRasterOperation(&rop), 0);
    }
    GRasterOperation transparent(0xAA22, 1, 0);
    EXPECT_EQ(writer->SetRasterOperation(&transparent), 0);
    GRasterOperation opaque(0x00CC, 1, 0);
    EXPECT_EQ(writer->SetRasterOperation(&opaque), 0);
  });
  // The low byte of the code is what R3 receives: 0xAA22 gives 34 and 0x00CC gives 204. Z is 1 for
  // the code whose high byte is 0xAA and 0 where that byte is zero. The lines before them move the
  // origin to the top of the page and turn the y axis downwards.
  EXPECT_EQ(PageBody(), "%%EndPageSetup\r\nAF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n34 R3\r\n1 Z\r\n204 R3\r\n0 Z\r\n");
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

TEST_F(PostScriptDrawing, AOneBitImageUnderAMaskRopTakesTheBrushColour) {
  SetJob(attr::kPrintColorAsGray, 0);
  SetPageMedia(LetterMedia());
  GPaletteTable* palette = Palette({{0, 0, 0, 255}, {255, 255, 255, 255}});
  Job(1, [&] {
    SetBrushColour(0, 255, 0);
    GRasterOperation rop(136, 1, 0);
    EXPECT_EQ(writer->SetRasterOperation(&rop), 0);
    // Index 0 is black and fills the first row, index 1 is white and fills the second. Each row is
    // 600 device pixels high, so 800 samples the first and 1600 the second.
    Image(MakeBitmap(8, 2, 1, Bytes{0x00, 0xFF}, palette), GRect{600, 600, 1800, 1800});
  });
  const Rendering r = Rendered();
  EXPECT_EQ(RgbOf(r.pages[0], 1200, 800), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(RgbOf(r.pages[0], 1200, 1600), (std::vector<int>{255, 255, 255}));
}

TEST_F(PostScriptDrawing, APatternCellIsSquareAndScaledToTheDevice) {
  SetJob(attr::kPatternScalingChoice, 1);
  SetPageMedia(LetterMedia());
  Bytes rows;
  // Each row is 8 pixels of index 0 followed by 8 of index 1, so half of the cell is dark.
  for (int row = 0; row < 8; ++row) rows.insert(rows.end(), {0x00, 0xFF});
  Job(1, [&] {
    GBrush brush(new GPatternPaint(MakeBitmap(16, 8, 1, rows), 0, 0), 0);
    EXPECT_EQ(writer->SetBrush(&brush), 0);
    GNoPen pen;
    EXPECT_EQ(writer->SetNoPen(&pen), 0);
    Rectangle(600, 600, 3000, 3000);
  });
  const std::string body = PageBody();
  // The 16 by 8 bitmap gets a 32 by 32 target: twice its width but four times its height.
  EXPECT_NE(body.find("0 h 1 i 0 m 16 j 8 k 32 32 g AM\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("AO\r\nG\r\n"), std::string::npos) << body;
  const double mean = MeanOf(Rendered().pages[0], 600, 600, 3000, 3000);
  // A cell of 32 device pixels is under 4 pixels at 72 dpi, too small to sample its stripes. The
  // mean only has to lie around the middle, which rules out a solid fill or an empty area.
  EXPECT_GT(mean, 90);
  EXPECT_LT(mean, 165);
}

TEST_F(PostScriptDrawing, APatternPaintWithoutBitmapLeavesTheBrushNull) {
  Job(1, [&] {
    GBrush brush(new GPatternPaint(), 0);
    EXPECT_EQ(writer->SetBrush(&brush), 0);
  });
  EXPECT_NE(PageBody().find("E\r\n"), std::string::npos);
  // AM ends a pattern cell, so none may be written when there is no bitmap to make one from.
  EXPECT_EQ(PageBody().find("AM"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

// An 8-bit bitmap whose pixels are held as a little-endian length and LZW codes.
GBitmap LzwBitmap(int16_t width, int16_t height, const Bytes& pixels, bool damaged) {
  GByteInStream input(pixels);
  GByteOutStream codes;
  GLzwCoder coder;
  // The coder's banks have to be allocated before Encode, and && keeps that order and skips the
  // encoding if they cannot be.
  EXPECT_TRUE(coder.AllocateBanks() && coder.Encode(input, codes));
  // Only the two low bytes of the length are filled in, so a bitmap must have fewer than 65536
  // pixels. 256 pixels give 0, 1, 0, 0.
  Bytes data = {static_cast<uint8_t>(pixels.size()), static_cast<uint8_t>(pixels.size() >> 8), 0, 0};
  // Tell gives the number of bytes written, which is where the copy stops.
  data.insert(data.end(), codes.Bytes().begin(), codes.Bytes().begin() + static_cast<ptrdiff_t>(codes.Tell()));
  // Cutting from the end leaves the length in front as it was, so it promises more pixels than the
  // remaining codes can supply.
  if (damaged) data.resize(data.size() / 2);
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[data.size()];
  std::copy(data.begin(), data.end(), description.data);
  description.dataSize = static_cast<uint32_t>(data.size());
  description.rectangle = {0, 0, width, height};
  description.bits = 8;
  description.compressionKind = 3;
  return GBitmap(description);
}

TEST_F(PostScriptDrawing, AnLzwHeldBitmapIsExpandedAndADamagedOneFailsCleanly) {
  SetJob(attr::kPrintColorAsGray, 1);
  SetPageMedia(LetterMedia());
  Bytes pixels(16 * 16, 96);
  Job(1, [&] {
    // The good image and the damaged one share a page, so a failure in the second must neither
    // spoil the first nor stop the page from rendering.
    Image(LzwBitmap(16, 16, pixels, false), GRect{600, 600, 1800, 1800});
    Image(LzwBitmap(16, 16, pixels, true), GRect{2400, 600, 3600, 1800});
  });
  const Rendering r = Rendered();
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_NEAR(MeanOf(r.pages[0], 700, 700, 1700, 1700), 96, 2);
}

TEST_F(PostScriptDrawing, AClipOutsideThePageDrawsNoImage) {
  SetPageMedia(LetterMedia());
  Job(1, [&] {
    GClipToSingleRectangle clip(GRect{6000, 6000, 6100, 6100}, 0, 1, 0);
    // The clip is a local object, so the graphic state is given a copy of its own. At 600 dpi a
    // letter page is 5100 by 6600, which puts 6000 beyond the right edge.
    writer->FindState(GPeripheral::kGraphicStateId)->Add(clip.DeepCopy());
    Image(MakeBitmap(4, 2, 8, Bytes(8, 128)), GRect{600, 600, 1800, 1800});
  });
  EXPECT_EQ(PageBody().find("AP"), std::string::npos);
  EXPECT_EQ(Rendered().pages.size(), 1u);
}

}  // namespace
}  // namespace pstest

namespace pstest {
namespace {

// These tests attach maps and lists as attributes or vary settings from page to page, so several
// of them drive the document and page calls one by one.
class PostScriptPageSettings : public PostScriptFixture {};

TEST_F(PostScriptPageSettings, TheColourControlStringsFollowEveryPageSetup) {
  // Each key is used once, odd ones for colour maps and even ones for halftones, so a mixed-up
  // field or map would show in the text. The strings are PostScript comments, which Ghostscript
  // skips.
  AddTextMap(attr::kColorMapValueMap, {{1, "%text map"}, {3, "%graphics map"}, {5, "%photo map"}});
  AddTextMap(attr::kHalftoneValueMap, {{2, "%text halftone"}, {4, "%graphics halftone"}, {6, "%photo halftone"}});
  writer->FindState(GPeripheral::kJobStateId)
      ->Add(new GTintoraAttribute(attr::kTintoraSettings, GTintoraAttribute::StoredForm{1, 2, 3, 4, 5, 6}));
  const std::string text = Job(2);
  // Map and halftone alternate for text, graphics and photo, after gsave and before the page's own
  // definitions. Two pages must give the block twice.
  EXPECT_EQ(Count(text,
                  "gsave\r\n%text map\r\n%text halftone\r\n%graphics map\r\n%graphics halftone\r\n%photo map\r\n"
                  "%photo halftone\r\n/MOVE 1 def\r\n"),
            2);
  EXPECT_EQ(Rendered().pages.size(), 2u);
}

TEST_F(PostScriptPageSettings, TheMediaTypeIsSentWhenItChanges) {
  ASSERT_EQ(StartDocument(), 0);
  for (const char* type : {"Glossy", "Glossy", "Heavy (rough)"}) {
    // The media is set before StartPage. The second page repeats Glossy and must not send it
    // again.
    SetPageMedia(LetterMedia(type));
    ASSERT_EQ(StartPage(), 0);
    ASSERT_EQ(EndPage(), 0);
  }
  ASSERT_EQ(EndDocument(), 0);
  EXPECT_EQ(Count(Text(), "/MediaType (Glossy)\r\n"), 1);
  // The doubled backslashes are C++ escapes; the text holds one before each parenthesis, as a
  // PostScript string literal allows.
  EXPECT_EQ(Count(Text(), "/MediaType (Heavy \\(rough\\))\r\n"), 1);
  EXPECT_EQ(Rendered().pages.size(), 3u);
}

TEST_F(PostScriptPageSettings, TheDitherMatrixIsTheOneAtTheJobsResolutionElseTheLast) {
  const auto addMatrices = [this] {
    const uint8_t thresholds[4] = {1, 2, 3, 4};
    auto* list = new MPersistentComposite(attr::kPDLHalftoneData);
    // The order matters: 1200 is added last and is the fallback expected at the end of the test.
    for (const uint16_t resolution : {300, 600, 1200}) list->Add(new GDitherMatrix(2, 2, thresholds, resolution));
    AddAttribute(list);
  };
  const auto jobResolution = [this](int16_t dpi) {
    SetJob(attr::kResolution, 1);
    SetJob(attr::kResolutionX, dpi);
    SetJob(attr::kResolutionY, dpi);
  };
  addMatrices();
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_NE(writer->DitherMatrix(), nullptr);
  // No resolution has been set, so the job runs at 600 dpi and the middle matrix matches.
  EXPECT_EQ(writer->DitherMatrix()->XResolution(), 600);
  ASSERT_EQ(EndDocument(), 0);
  // No matrix is for 2400, and this is still the same writer, so its earlier choice is kept.
  jobResolution(2400);
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(writer->DitherMatrix()->XResolution(), 600);  // the one chosen stays
  ASSERT_EQ(EndDocument(), 0);
  // A new writer has no earlier choice, which is the only difference from the case above.
  TearDown();
  SetUp();
  addMatrices();
  jobResolution(2400);
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(writer->DitherMatrix()->XResolution(), 1200);  // none chosen yet: the last
  ASSERT_EQ(EndDocument(), 0);
}

// Tagged binary sends the image bytes as they are, quoted where the protocol needs it.
TEST_F(PostScriptPageSettings, ATaggedBinaryImageCarriesQuotedPixels) {
  SetJob(attr::kPSItem574, 0);
  SetJob(attr::kPrintColorAsGray, 1);
  SetJob(attr::kPSItem580, 0);
  SetPageMedia(LetterMedia());
  Job(1, [&] {
    // The pixels alternate between two byte values that the protocol reserves for control, so each
    // one needs quoting.
    const GBitmap bitmap = MakeBitmap(4, 2, 8, Bytes{0x04, 0x1B, 0x04, 0x1B, 0x04, 0x1B, 0x04, 0x1B});
    GRasterGraphic raster(bitmap, nullptr, bitmap.Bounds(), GRect{600, 600, 1800, 1800}, GBitmap());
    EXPECT_EQ(writer->DrawRaster(&raster), 0);
  });
  // A reserved byte is sent as 0x01 followed by the byte with bit 0x40 flipped: 0x04 becomes 01 44
  // and 0x1B becomes 01 5B. The final 0 before AQ stands where hex data has 1.
  EXPECT_NE(Text().find("0 2 0 0 AQ\r\n0 l\r\n\x01\x44\x01\x5B\x01\x44\x01\x5B"), std::string::npos);
  // Both values cover the same area, so the mean is 15.5 once the quoting has been undone.
  EXPECT_NEAR(MeanOf(Rendered().pages[0], 700, 700, 1700, 1700), (4 + 27) / 2.0, 2);
}

}  // namespace
}  // namespace pstest
