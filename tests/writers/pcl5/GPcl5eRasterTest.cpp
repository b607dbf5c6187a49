// The PCL 5 writer's colour configuration, palettes, raster images and user patterns.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/values/GRectList.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/Pcl5eFixture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/raster/GDitherMatrix.h"

namespace pcl5test {
namespace {

using ByteVector = std::vector<uint8_t>;

// A top-down bitmap of packed rows that owns a copy of the bytes; the palette (from new)
// goes to the bitmap.
GBitmap MakeBitmap(int16_t width, int16_t height, uint8_t bits, const ByteVector& rows,
                   GPaletteTable* palette = nullptr) {
  // The bitmap gets its own heap copy, so the caller's rows may be a temporary. The rows must
  // already be packed for the width and depth: 8 x 2 pixels take 2 bytes at 1 bit and 16 bytes at
  // 8 bits.
  GBitmapDescription description;
  description.ownsData = 1;
  // At least one byte is allocated, so empty rows still give a real pointer, while dataSize keeps
  // the true count of 0.
  description.data = new uint8_t[std::max<size_t>(rows.size(), 1)];
  std::copy(rows.begin(), rows.end(), description.data);
  description.dataSize = static_cast<uint32_t>(rows.size());
  description.rectangle = {0, 0, width, height};
  description.bits = bits;
  description.palette = palette;
  return GBitmap(description);
}

// The entries point into the caller's vector and hold good only during this call; for
// BlackAndWhite that vector is a temporary. The table comes from new, and a caller that does not
// pass it to a bitmap has to delete it.
GPaletteTable* Palette(const std::vector<GRGBColor>& colors) {
  std::vector<const GRGBColor*> entries;
  for (const GRGBColor& color : colors) entries.push_back(&color);
  return new GPaletteTable(entries);
}

// White is index 0 and black index 1, so a set bit is a black dot; the palette entries the tests
// expect are in this order.
GPaletteTable* BlackAndWhite() { return Palette({{255, 255, 255, 255}, {0, 0, 0, 255}}); }

// The search resumes one character after each hit and runs over the whole text, binary image data
// included, so the part should be an escape prefix that pixel bytes will not produce.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The definition of palette `id` with its five bytes after the colour space.
std::string PaletteDefinition(int id, const std::string& bytes) {
  // The 6 in v6W counts the leading 02 and the five bytes passed in. A string of any other length
  // would make the printer read the next command as data, or data as a command.
  const std::string n = std::to_string(id);
  return Esc("~&p" + n + "i6c" + n + "S~*v6W") + std::string(1, '\x02') + bytes;
}

// Palettes 1 to 3 are direct colour; 4 to 6 are indexed with 1, 4 and 8 bits, and 7 to 9 repeat
// those depths. Later tests see a 1-bit image select palette 4, a 4-bit image palette 5 and a
// 1-bit pattern palette 7.
std::string PlainPalettes() {
  const std::string direct = "\x03\x08\x08\x08\x08";
  const std::string one = std::string("\x01\x01\x08\x08\x08");
  const std::string four = std::string("\x01\x04\x08\x08\x08");
  const std::string eight = std::string("\x01\x08\x08\x08\x08");
  return PaletteDefinition(1, direct) + PaletteDefinition(2, direct) + PaletteDefinition(3, direct) +
         PaletteDefinition(4, one) + PaletteDefinition(5, four) + PaletteDefinition(6, eight) +
         PaletteDefinition(7, one) + PaletteDefinition(8, four) + PaletteDefinition(9, eight);
}

// Runs one empty page and returns what its start and end sent. The document must have been
// started, and each call moves the job on by a page, so the order of calls decides which side is
// seen.
std::string NextPageOf(Pcl5eFixture& f) {
  return f.BytesOf([&] {
    EXPECT_EQ(f.StartPage(), 0);
    EXPECT_EQ(f.EndPage(), 0);
  });
}

// Base of the raster tests. StartColourPage sets the job's colour choice before the document
// starts, configures colour and drops the bytes sent so far, so a later capture holds only the
// command under test. Job settings a test needs must therefore be added before it is called.
class Pcl5eRaster : public Pcl5eFixture {
 protected:
  void StartColourPage(int16_t printColorAsGray = 0) {
    SetJob(attr::kPrintColorAsGray, printColorAsGray);
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    writer->ConfigureColour();
    (void)Bytes();
  }
  // The source is the whole bitmap, so the destination alone sets the scale. Success is expected
  // even when the image is clipped away, and the result is then an empty string.
  std::string Draw(const GBitmap& bitmap, const GRect& destination) {
    GRasterGraphic graphic(bitmap, nullptr, bitmap.Bounds(), destination, GBitmap());
    return BytesOf([&] { EXPECT_EQ(writer->DrawRaster(&graphic), 0); });
  }
};

TEST_F(Pcl5eRaster, TheColourModeFollowsTheJobAndTheDevice) {
  struct Case {
    int16_t gray;  // -1: none
    int32_t colourClass;
    int32_t mode;
    std::string sent;
  };
  // Grey output is managed for device classes 0 and 1, and class 1 also gets a monochrome command
  // ahead of the palettes. Grey on class 2, the value 3 and a missing attribute leave colour
  // unmanaged and send nothing.
  const Case cases[] = {
      {0, 2, GPcl5e::kColourMode, PlainPalettes() + Esc("~&p1S")},
      {1, 1, GPcl5e::kGreyMode, Esc("~&b1M") + PlainPalettes() + Esc("~&p1S")},
      {1, 0, GPcl5e::kGreyMode, PlainPalettes() + Esc("~&p1S")},
      {1, 2, GPcl5e::kUnmanagedColour, ""},
      {3, 1, GPcl5e::kUnmanagedColour, ""},
      {-1, 1, GPcl5e::kUnmanagedColour, ""},  // the mode it had
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gray);
    // A fresh fixture for each case: the attribute of an earlier case would otherwise still be in
    // the job, and the last case depends on there being none.
    TearDown();
    SetUp();
    driver.colourClass = c.colourClass;
    if (c.gray >= 0) SetJob(attr::kPrintColorAsGray, c.gray);
    ASSERT_EQ(StartDocument(), 0);
    ASSERT_EQ(StartPage(), 0);
    EXPECT_EQ(Show(BytesOf([&] { writer->ConfigureColour(); })), Show(c.sent));
    EXPECT_EQ(writer->ColourMode(), c.mode);
    EXPECT_EQ(writer->DeviceColourClass(), c.colourClass);
  }
}

TEST_F(Pcl5eRaster, BasicSettingsExtendEachPaletteWithItsObjectsColourMapAndHalftone) {
  // The maps turn the numbers in the settings into the values sent: colour map 1 becomes 11, or
  // 0x0B, and 2 becomes 0x0C; halftone 1 becomes 21 and 3 becomes 23.
  AddNumberMap(attr::kColorMapValueMap, {{1, 11}, {2, 12}});
  AddNumberMap(attr::kHalftoneValueMap, {{1, 21}, {3, 23}});
  SetJob(attr::kKZTintora, 1);
  // Text and graphics alike (colour map 1, halftone 1), photographs colour map 2 and
  // halftone 3.
  writer->FindState(GPeripheral::kJobStateId)
      ->Add(new GTintoraAttribute(attr::kTintoraSettings, GTintoraAttribute::StoredForm{1, 1, 1, 1, 2, 3}));
  StartColourPage();
  EXPECT_EQ(writer->ColourControlKind(), 0);
  EXPECT_EQ(writer->TextAndGraphicsAlike(), 1);
  // StartColourPage has already configured colour once. A second call sends the complete set
  // again, which is why it can be captured here.
  const std::string sent = BytesOf([&] { writer->ConfigureColour(); });
  const std::string text = Esc("~*o3W") + "\x06\x04\x0B" + Esc("~*t21J");
  const std::string photo = Esc("~*o3W") + "\x06\x04\x0C" + Esc("~*t23J");
  const std::string direct = "\x03\x08\x08\x08\x08";
  // The prefix is as long as two extended definitions, so palettes 1 and 2 must come first with
  // nothing between them. Palette 3 takes the photograph values, and palette 9 the text ones,
  // followed directly by the return to palette 1.
  EXPECT_EQ(sent.substr(0, 2 * (PaletteDefinition(1, direct) + text).size()),
            PaletteDefinition(1, direct) + text + PaletteDefinition(2, direct) + text);
  EXPECT_NE(sent.find(PaletteDefinition(3, direct) + photo), std::string::npos);
  EXPECT_NE(sent.find(PaletteDefinition(9, "\x01\x08\x08\x08\x08") + text + Esc("~&p1S")), std::string::npos);
}

TEST_F(Pcl5eRaster, TheDefaultSettingsReplaceTheJobsOnTheSidesTheJobNames) {
  const std::string own = Esc("~*o3W") + "\x06\x04\x0B";
  const std::string fromDefaults = Esc("~*o3W") + "\x06\x04\x0C";
  struct Case {
    int16_t tintora;
    const std::string& first;
    const std::string& later;
  };
  // With 1 the job's own settings hold on both sides, with 10 the defaults serve the first side
  // only, and with 9 only the later one. The references in Case are to the two strings above,
  // which outlive the loop.
  for (const Case& c : {Case{1, own, own}, Case{10, fromDefaults, own}, Case{9, own, fromDefaults}}) {
    SCOPED_TRACE(c.tintora);
    TearDown();
    SetUp();
    AddNumberMap(attr::kColorMapValueMap, {{1, 11}, {2, 12}});
    AddPaperNames({{1, "#1B&l2A"}});
    SetPageMedia(PaperMedia(1));
    SetJob(attr::kPrintColorAsGray, 0);
    SetJob(attr::kKZTintora, c.tintora);
    writer->FindState(GPeripheral::kJobStateId)
        ->Add(new GTintoraAttribute(attr::kTintoraSettings, GTintoraAttribute::StoredForm{1, 0, 1, 0, 1, 0}));
    // The default settings carry id 0 and are found through the composite around them, whereas the
    // job's own carry the settings id directly. They name colour map 2, so 0x0C in the output
    // shows that the defaults were used.
    auto* defaults = new GAttributeComposite(attr::kTintoraDefaults);
    defaults->Add(new GTintoraAttribute(0, GTintoraAttribute::StoredForm{2, 0, 2, 0, 2, 0}));
    writer->FindState(GPeripheral::kJobStateId)->Add(defaults);
    ASSERT_EQ(StartDocument(), 0);
    EXPECT_NE(NextPageOf(*this).find(c.first), std::string::npos);   // the first side
    EXPECT_NE(NextPageOf(*this).find(c.later), std::string::npos);   // a later one
  }
}

TEST_F(Pcl5eRaster, ACopiedWritersFirstImageSetsTheRasterPresentation) {
  // The copy is made while the old writer still exists; reset deletes the old one only afterwards.
  writer.reset(static_cast<GPcl5e*>(writer->CreateCopy()));
  StartColourPage();
  const GBitmap bitmap = MakeBitmap(8, 2, 8, ByteVector(16, 0x80));
  // The presentation command stands between position and size in the copy's first image and is
  // gone from the second. A writer made by the fixture goes straight from position to size, as the
  // indexed image test shows, so the copy must not inherit that state.
  EXPECT_NE(Draw(bitmap, {0, 0, 8, 2}).find(Esc("~*p0x0Y~*r0F~*t")), std::string::npos);
  EXPECT_EQ(Draw(bitmap, {0, 0, 8, 2}).find(Esc("~*r0F")), std::string::npos);
}

TEST_F(Pcl5eRaster, EnhancedSettingsFollowThePalettesAsDeviceSettings) {
  // Each map holds only the numbers this test uses. Halftone 0 has no entry and goes out as 0.
  AddNumberMap(attr::kNeutralGraysValueMap, {{1, 31}, {2, 32}});
  AddNumberMap(attr::kHalftoneValueMap, {{1, 41}});
  AddNumberMap(attr::kEdgeControlValueMap, {{5, 7}});
  AddNumberMap(attr::kSRGBValueMap, {{6, 9}});
  SetJob(attr::kKZTintora, 1);
  // Neutral greys 1, 2, 2 and halftones 1, 0, 0 by object; edge control 5, sRGB 6.
  writer->FindState(GPeripheral::kJobStateId)
      ->Add(new GTintoraEnhancedAttribute(attr::kTintoraSettings,
                                          GTintoraEnhancedAttribute::StoredForm{1, 1, 2, 0, 2, 0, 5, 6}));
  StartColourPage();
  EXPECT_EQ(writer->ColourControlKind(), 1);
  EXPECT_EQ(writer->TextAndGraphicsAlike(), 0);
  const std::string sent = BytesOf([&] { writer->ConfigureColour(); });
  // The string is built from a character list because object and value may be 0; a C string would
  // end at the first zero byte and lose the rest.
  const auto setting = [](int which, int object, int value) {
    return Esc("~*o4W") + std::string{'\x09', static_cast<char>(which), static_cast<char>(object),
                                      static_cast<char>(value)};
  };
  // The settings follow the ninth palette instead of extending each one. Neutral greys and
  // halftones go out per object 0 to 2, as 31, 32, 32 and 41, 0, 0; edge control 5 becomes 7 and
  // sRGB 6 becomes 9, both sent under object 3.
  const std::string expected = PlainPalettes() + setting(4, 0, 31) + setting(4, 1, 32) + setting(4, 2, 32) +
                               setting(0, 0, 41) + setting(0, 1, 0) + setting(0, 2, 0) + setting(2, 3, 1) +
                               setting(3, 3, 7) + setting(1, 3, 9) + Esc("~&p1S");
  EXPECT_EQ(Show(sent), Show(expected));
}

TEST_F(Pcl5eRaster, AnIndexedImageSendsItsPaletteOnce) {
  StartColourPage();
  const GBitmap bitmap = MakeBitmap(8, 2, 1, {0x0F, 0xF0}, BlackAndWhite());
  const std::string first = Draw(bitmap, {0, 0, 8, 2});
  // Palette 4 (1 bit per index) with its two entries, then the image at its place,
  // scaled by the printer to 8 x 2 dots (9.6 x 2.4 decipoints), adaptive compression.
  const std::string start = Esc("~*p0x0Y~*t9.6h2.4V~*r8s2t3A~*b5M~*b");
  EXPECT_EQ(Show(first.substr(0, first.find(Esc("~*p0x0Y")))),
            Show(Esc("~&p4S~*v255a255b255c0I~*v0a0b0c1I")));
  EXPECT_NE(first.find(start), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 4), Esc("~*rC"));
  const std::string second = Draw(bitmap, {0, 0, 8, 2});
  // The second image opens with its position: the same palette is neither selected nor defined
  // again.
  EXPECT_EQ(Show(second.substr(0, start.size())), Show(start));
}

TEST_F(Pcl5eRaster, AShortPaletteIsCompletedWithBlack) {
  StartColourPage();
  std::vector<GRGBColor> colours;
  // Ten colours for a 4-bit image, which has 16 indices: entry 9 is the last one given, and 10 to
  // 15 must be filled in.
  for (uint8_t i = 1; i <= 10; ++i) colours.emplace_back(i, i, i, 255);
  const std::string sent = Draw(MakeBitmap(2, 1, 4, {0x12}, Palette(colours)), {0, 0, 2, 1});
  EXPECT_EQ(sent.substr(0, 5), Esc("~&p5S"));
  EXPECT_EQ(Count(sent, Esc("~*v")), 16u);
  EXPECT_NE(sent.find(Esc("~*v10a10b10c9I~*v0a0b0c10I")), std::string::npos);
  // The position command right after entry 15 shows that the palette ends there.
  EXPECT_NE(sent.find(Esc("~*v0a0b0c15I~*p")), std::string::npos);
}

TEST_F(Pcl5eRaster, WideRowsAndRasterJobsLeaveAdaptiveCompression) {
  struct Case {
    int16_t width;
    uint8_t bits;
    int32_t rasterMode;
    const char* mode;
  };
  // At 8 bits the width is the row length in bytes, and 10836 is the longest row still sent with
  // adaptive compression (5). Beyond it delta rows (3) are used. In raster mode 1 a 1-bit image
  // takes TIFF packing (2) and an 8-bit one delta rows.
  for (const Case& c : {Case{10836, 8, 0, "~*b5M"}, Case{10837, 8, 0, "~*b3M"}, Case{64, 1, 1, "~*b2M"},
                        Case{64, 8, 1, "~*b3M"}}) {
    SCOPED_TRACE(c.width);
    TearDown();
    SetUp();
    driver.rasterMode = c.rasterMode;
    StartColourPage();
    // The division is exact for these cases; a 1-bit width that is not a multiple of 8 would need
    // rounding up.
    const ByteVector rows(static_cast<size_t>(c.width) * c.bits / 8, 0x55);
    const std::string sent = Draw(MakeBitmap(c.width, 1, c.bits, rows, c.bits == 1 ? BlackAndWhite() : nullptr),
                                  {0, 0, c.width, 1});
    EXPECT_NE(sent.find(Esc(c.mode)), std::string::npos);
  }
}

TEST_F(Pcl5eRaster, AdaptiveRowsTravelInBlocksBelowTheLimit) {
  StartColourPage();
  ByteVector rows;
  // Pseudo-random bytes hardly compress, so the rows keep their full size and have to be split
  // into blocks. The fixed seed gives the same image on every run, and unsigned overflow simply
  // wraps.
  uint32_t seed = 1;
  for (int i = 0; i < 10000 * 10; ++i) {
    seed = seed * 1103515245 + 12345;
    rows.push_back(static_cast<uint8_t>(seed >> 16));
  }
  const std::string sent = Draw(MakeBitmap(10000, 10, 8, rows), {0, 0, 10000, 10});
  const size_t data = sent.find(Esc("~*b5M")) + 5;
  const std::regex block(Esc("~\\*b([0-9]+)W"));
  size_t at = data;
  size_t blocks = 0;
  std::smatch match;
  std::string rest = sent.substr(at);
  // Each match must begin exactly where the last block's data ended, so bytes in the image that
  // look like a command are not mistaken for one. The loop then skips the command and as many
  // bytes as it announces.
  while (std::regex_search(rest, match, block, std::regex_constants::match_continuous)) {
    const size_t count = std::stoul(match[1]);
    EXPECT_LT(count, 32512u);
    ++blocks;
    rest = rest.substr(match.length(0) + count);
  }
  // Ten rows at three to a block need four blocks. What remains after the last one must be just
  // the end of the raster.
  EXPECT_GE(blocks, 4u);  // three rows of 10000 bytes and more a block at most
  EXPECT_EQ(rest, Esc("~*rC"));
}

TEST_F(Pcl5eRaster, ARasterClipOfThreeRectanglesDrawsTheImageThreeTimes) {
  StartColourPage();
  GRectList rects;
  // The first two rectangles split the image at x = 4, and each one that meets it gives a complete
  // raster with its own position and end: two in all, at 0 and at 4.
  rects.Append({0, 0, 4, 2});
  rects.Append({4, 0, 8, 2});
  rects.Append({100, 100, 200, 200});  // outside the image: nothing drawn there
  writer->FindState(GPeripheral::kGraphicStateId)->Add(new GClipToRectangle(rects, 0, 1, attr::kClip));
  const std::string sent = Draw(MakeBitmap(8, 2, 8, ByteVector(16, 0x80)), {0, 0, 8, 2});
  EXPECT_EQ(Count(sent, Esc("~*rC")), 2u);
  EXPECT_NE(sent.find(Esc("~*p0x0Y")), std::string::npos);
  EXPECT_NE(sent.find(Esc("~*p4x0Y")), std::string::npos);
}

TEST_F(Pcl5eRaster, AClipThatCutsTheImageMakesTheDriverScaleIt) {
  StartColourPage();
  const GBitmap bitmap = MakeBitmap(8, 2, 8, ByteVector(16, 0x80));
  // The first clip holds the whole image, so the printer scales it (t3A, with a size in
  // decipoints). The second cuts it to 4 dots and the third keeps what lies outside the rectangle;
  // both make the writer send final dots without scaling (t1A).
  const GClipToSingleRectangle around({-5, -5, 20, 20}, 0, 1, attr::kClip);
  const GClipToSingleRectangle cutting({0, 0, 4, 2}, 0, 1, attr::kClip);
  const GClipToSingleRectangle outside({0, 0, 4, 2}, 1, 1, attr::kClip);
  EXPECT_NE(BytesOf([&] { writer->WriteImage(bitmap, &around, {0, 0, 8, 2}, {0, 0, 8, 2}, 0, 0, 0); })
                .find(Esc("~*t9.6h2.4V~*r8s2t3A")),
            std::string::npos);
  EXPECT_NE(BytesOf([&] { writer->WriteImage(bitmap, &cutting, {0, 0, 8, 2}, {0, 0, 8, 2}, 0, 0, 0); })
                .find(Esc("~*r4s2t1A")),
            std::string::npos);
  EXPECT_NE(BytesOf([&] { writer->WriteImage(bitmap, &outside, {0, 0, 8, 2}, {0, 0, 8, 2}, 0, 0, 0); })
                .find(Esc("t1A")),
            std::string::npos);
}

TEST_F(Pcl5eRaster, DegenerateDestinationsAndEmptyClipsDrawNothing) {
  StartColourPage();
  const GBitmap bitmap = MakeBitmap(8, 2, 8, ByteVector(16, 0x80));
  // Left equals right, so the width is 0. Not even a palette or a position may be sent, since the
  // expected output is empty.
  EXPECT_EQ(Draw(bitmap, {5, 0, 5, 2}), "");
  writer->FindState(GPeripheral::kGraphicStateId)
      ->Add(new GClipToSingleRectangle({-50, -50, -10, -10}, 0, 1, attr::kClip));
  EXPECT_EQ(Draw(bitmap, {0, 0, 8, 2}), "");
}

TEST_F(Pcl5eRaster, APatternIsScaledToTheResolutionAndSentRaw) {
  SetJob(attr::kPatternScalingChoice, 1);
  StartColourPage();
  // The paint is const, but DefinePattern takes a plain pointer, hence the casts below.
  const GPatternPaint paint(MakeBitmap(8, 8, 1, ByteVector(8, 0xAA), BlackAndWhite()), 0, 0);
  uint8_t objectType = 0;
  const std::string sent = BytesOf([&] {
    EXPECT_EQ(writer->DefinePattern(const_cast<GPatternPaint*>(&paint), 5, objectType), 1);
  });
  // 8 x 8 at 600 dots per inch becomes 16 x 16: a header of 8 bytes and 2 bytes a row.
  const std::string header = Esc("~*c5G~*c40W") + std::string{1, 0, 1, 0, 0, 16, 0, 16};
  const size_t at = sent.find(Esc("~*c5G"));
  ASSERT_NE(at, std::string::npos);
  // Before the pattern itself, palette 7 is selected and given its two colours; the object type
  // handed back is that same 7.
  EXPECT_EQ(Show(sent.substr(0, at)), Show(Esc("~&p7S~*v255a255b255c0I~*v0a0b0c1I")));
  EXPECT_EQ(Show(sent.substr(at, header.size())), Show(header));
  EXPECT_EQ(sent.size(), at + header.size() + 32);
  EXPECT_EQ(objectType, 7);
  const GPatternPaint empty;
  // A paint without a bitmap defines nothing and returns 0.
  EXPECT_EQ(writer->DefinePattern(const_cast<GPatternPaint*>(&empty), 6, objectType), 0);
}

TEST_F(Pcl5eRaster, WithoutPalettesImagesAreHalftonedOneBitRows) {
  const uint8_t thresholds[] = {64, 128, 192, 255};
  auto* matrices = new MPersistentComposite(attr::kPDLHalftoneData);
  matrices->Add(new GDitherMatrix(2, 2, thresholds, 600));
  AddAttribute(matrices);
  // The job has no colour attribute here, so the mode stays unmanaged and no palette is available;
  // the 8-bit image has to be reduced to dots with the 2 x 2 matrix.
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  (void)Bytes();
  ASSERT_EQ(writer->ColourMode(), GPcl5e::kUnmanagedColour);
  const std::string sent = Draw(MakeBitmap(16, 2, 8, ByteVector(32, 0x80)), {0, 0, 16, 2});
  // The first 20 characters hold position, width and compression, 7 + 8 + 5. No size in decipoints
  // appears, because the dots are final.
  EXPECT_EQ(Show(sent.substr(0, 20)), Show(Esc("~*p0x0Y~*r16s1A~*b2M")));
  EXPECT_EQ(Count(sent, Esc("~*b")), 3u);  // the compression, then a command per row
}

TEST_F(Pcl5eRaster, AWholeJobReadsBackCommandByCommand) {
  AddPaperNames({{1, "#1B&l2A"}});
  SetPageMedia(PaperMedia(1));
  SetJob(attr::kPrintColorAsGray, 0);
  ASSERT_EQ(StartDocument(), 0);
  ASSERT_EQ(StartPage(), 0);
  writer->SetPenWidth(5);
  writer->MoveCursor(300, 400, false, false);
  const GBitmap bitmap = MakeBitmap(8, 2, 1, {0x0F, 0xF0}, BlackAndWhite());
  GRasterGraphic graphic(bitmap, nullptr, bitmap.Bounds(), {600, 600, 608, 602}, GBitmap());
  ASSERT_EQ(writer->DrawRaster(&graphic), 0);
  ASSERT_EQ(EndPage(), 0);
  ASSERT_EQ(EndDocument(), 0);
  const Parsed parsed = Parse(Bytes());
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // The reader gives one line per parameter, so a combined command such as a position appears as
  // two lines.
  const std::vector<std::string> lines = parsed.Lines();
  // The job reset, the orientation and the nine palettes with the text palette selected.
  ASSERT_GT(lines.size(), 43u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{"ESC E", "ESC&u600D", "ESC*t600R", "ESC&l0O"}));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("ESC*v6W", 0) == 0; }),
            9);
  // Four opening lines and nine palettes of four lines each make 40, so indices 38 and 39 are the
  // end of palette 9 and the rest starts at 40. A change in either part shifts these numbers.
  EXPECT_EQ(lines[38], "ESC&p9S");
  EXPECT_EQ(lines[39], "ESC*v6W <02 01 08 08 08 08>");
  const std::vector<std::string> rest(lines.begin() + 40, lines.end());
  // The order is part of the check. In the image block each row takes five bytes: 03 for delta
  // row, the length 00 02, then 00 to replace one byte at offset 0, and the byte itself. The
  // destination's x of 600 is expected as 450, while y and the cursor position go out unchanged.
  const std::vector<std::string> expected = {
      "ESC&p1S", "ESC&a0P", "ESC&l2A", "ESC&l0U", "ESC&l0Z", "ESC&l0E",
      // The pattern reference point, the picture frame and its anchor at the top margin.
      "ESC*p0X", "ESC*p14Y", "ESC*pR", "ESC*c5760X", "ESC*c7680Y", "ESC*p0X", "ESC*p100Y", "ESC*c0T",
      // The vector language for the pen width: graphics palette, set-up, then the width.
      "ESC&p2S", "ESC%B", "SC0,1.6934,0,-1.6934,2", "RO0", "IR0,100,0,100", "WU", "AC0,4", "SP1", "PW0", "TD1",
      "IW", "PW0.250",
      // Back to PCL for the cursor, then the image's palette, place, size and rows.
      "ESC%0A", "ESC*p300X", "ESC*p400Y", "ESC&p4S", "ESC*v255A", "ESC*v255B", "ESC*v255C", "ESC*v0I", "ESC*v0A",
      "ESC*v0B", "ESC*v0C", "ESC*v1I", "ESC*p450X", "ESC*p600Y", "ESC*t9.6H", "ESC*t2.4V", "ESC*r8S", "ESC*r2T",
      "ESC*r3A", "ESC*b5M", "ESC*b10W <03 00 02 00 0F 03 00 02 00 F0>", "ESC*rC", "ESC&l1X", "FF"};
  EXPECT_EQ(rest, expected);
}

}  // namespace
}  // namespace pcl5test
