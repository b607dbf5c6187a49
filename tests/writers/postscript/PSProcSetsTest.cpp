// The procedure sets at work: one-page jobs of the output layer rendered by Ghostscript
// at 72 dots per inch, so that a device pixel of the 600-dpi page is 0.12 rendered pixels.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "writers/postscript/CaptureSink.h"
#include "writers/postscript/Ghostscript.h"
#include "writers/postscript/PSLIB.h"
#include "writers/postscript/PSTexts.h"

namespace pstest {
namespace {

constexpr int kProcSetDpi = 72;
constexpr uint8_t kBlack = 0;
// Serves as both the raw image byte and the mean expected after rendering.
constexpr uint8_t kGray = 128;

// A Letter page at 600 dpi around what `draw` writes; `setup` runs before the header.
std::string Job(const std::function<void(PSLIB&)>& draw, const std::function<void(PSLIB&)>& setup = {}) {
  CaptureSink sink;
  PSLIB lib(&sink);
  lib.SetResolution(600, 600);
  lib.SetPageSize(612, 792);
  // Has to come before the header, which already depends on settings such as tagged binary.
  if (setup) setup(lib);
  (void)lib.WriteHeader(false);
  (void)lib.BeginPage();
  (void)lib.SetPageTransform();
  draw(lib);
  (void)lib.EndPage();
  (void)lib.WriteTrailer(false);
  (void)lib.Flush();
  return sink.text;
}

Rendering RenderPage(const std::string& job) {
  // Ghostscript is given plain PostScript, so the framing comes off first. For a job without
  // tagged binary this removes nothing but end-of-job bytes.
  Rendering rendering = Render(StripTaggedBinary(job), kProcSetDpi);
  EXPECT_TRUE(rendering.Clean()) << rendering.messages;
  return rendering;
}

// The mean gray of a square of device pixels (600 dpi), as rendered.
double MeanInside(const Page& page, int left, int top, int right, int bottom) {
  // Whole-number division cuts the result: 650 becomes 78 and 590 becomes 70, not 70.8. Squares
  // are therefore chosen a little inside the edges of what was drawn.
  const auto at = [](int device) { return device * kProcSetDpi / 600; };
  return page.MeanGray(at(left), at(top), at(right), at(bottom));
}

// Writes raw PostScript for procedures that are called by name here and not through a method of
// the layer.
void Text(PSLIB& lib, const std::string& postscript) { (void)lib.WriteString(postscript + "\r\n"); }

void Sends(PSLIB& lib, ps::Text text) {
  const std::span<const uint8_t> bytes = ps::TextBytes(text);
  // A failure leaves this function alone; the caller goes on drawing.
  ASSERT_FALSE(bytes.empty());
  (void)lib.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(PSProcSets, AnEmptyJobIsOneWhiteLetterPage) {
  const Rendering r = RenderPage(Job([](PSLIB&) {}));
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].width, 612);
  EXPECT_EQ(r.pages[0].height, 792);
  // No pixel can exceed 255, so a mean of exactly 255 means that each one is white.
  EXPECT_EQ(r.pages[0].MeanGray(0, 0, 612, 792), 255);
}

TEST(PSProcSets, RectanglesFillWithTheBrushWhereTheyLieAndRop170PaintsNothing) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    (void)lib.SetNullPen();
    (void)lib.SetGrayBrush(kBlack);
    (void)lib.Rectangle(600, 600, 1200, 1200, true);
    (void)lib.SetRGBBrush(255, 0, 0);
    (void)lib.Rectangle(600, 3000, 1200, 3600, true);
    (void)lib.SetRasterOp(170);
    (void)lib.SetGrayBrush(kBlack);
    (void)lib.Rectangle(3000, 600, 3600, 1200, true);
  }));
  ASSERT_EQ(r.pages.size(), 1u);
  const Page& page = r.pages[0];
  EXPECT_LT(MeanInside(page, 650, 650, 1150, 1150), 1);
  EXPECT_EQ(MeanInside(page, 1300, 600, 2900, 1200), 255);
  // The red rectangle covers device rows 3000 to 3600, which are rendered rows 360 to 432, so row
  // 396 is its middle.
  EXPECT_EQ(page.RgbAt(100, 396), (std::vector<int>{255, 0, 0}));
  // The brush is black, so white here shows that the raster operation kept the rectangle from
  // painting.
  EXPECT_EQ(MeanInside(page, 3000, 600, 3600, 1200), 255);
}

TEST(PSProcSets, TheFirstPointMovesAndLaterOnesDrawUnlessThePenIsNull) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    (void)lib.SetNullBrush();
    (void)lib.SetGrayPen(kBlack);
    (void)lib.SetLineWidth(50);
    (void)lib.NewPath();
    (void)lib.MoveOrLine(600, 600);
    (void)lib.MoveOrLine(3000, 600);
    (void)lib.PaintPath();
    (void)lib.SetNullPen();
    (void)lib.NewPath();
    (void)lib.MoveOrLine(600, 2400);
    (void)lib.MoveOrLine(3000, 2400);
    (void)lib.PaintPath();
  }));
  const Page& page = r.pages[0];
  // The line is 50 device pixels wide, 6 rendered ones around row 72. The sample takes rows 70 to
  // 72, which lie within it.
  EXPECT_LT(MeanInside(page, 1000, 590, 2600, 612), 10);
  EXPECT_EQ(MeanInside(page, 600, 2300, 3000, 2500), 255);
}

TEST(PSProcSets, ShapesInTheirBoxes) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    (void)lib.SetNullPen();
    (void)lib.SetGrayBrush(kBlack);
    // Gives each shape a path of its own, so that painting one doesn't include the outline of the
    // one before.
    const auto paint = [&lib](const std::function<void()>& shape) {
      (void)lib.NewPath();
      shape();
      (void)lib.PaintPath();
    };
    paint([&] { (void)lib.Ellipse(600, 600, 1800, 1200); });
    // The box has its centre at 1200, 2400. The arc runs from its right edge to its top,
    // counter-clockwise, so the upper right quarter is filled.
    paint([&] { (void)lib.Pie(600, 1800, 1800, 3000, 1800, 2400, 1200, 1800); });
    // Start and end are the right and left edge at half height, which makes the cut horizontal and
    // fills the upper half.
    paint([&] { (void)lib.Chord(600, 3600, 1800, 4800, 1800, 4200, 600, 4200); });
    paint([&] { (void)lib.RoundRectangle(2400, 600, 3600, 1800, 300, 300); });
    // No sample is taken from the arc; it takes part in the check that the job renders without an
    // error.
    paint([&] { (void)lib.Arc(2400, 2400, 3600, 3600, 3600, 3000, 3000, 2400, 0); });
    for (int y = 4500; y < 4560; ++y) {
      (void)lib.ScanLines(y, 2400, 2);
      // Two pairs of gap and length, counted from 2400: the first run covers 2400 to 3000, and
      // after a gap of 200 the second covers 3200 to 3600. Sixty rows are needed because one alone
      // is just 0.12 rendered pixels high.
      Text(lib, "0 600 200 400");
    }
  }));
  const Page& page = r.pages[0];
  EXPECT_LT(MeanInside(page, 1100, 850, 1300, 950), 10);  // the ellipse's centre
  EXPECT_EQ(MeanInside(page, 600, 600, 700, 650), 255);   // outside its corner
  EXPECT_LT(MeanInside(page, 1250, 1950, 1550, 2350), 10);  // the pie's quarter
  EXPECT_EQ(MeanInside(page, 700, 2500, 1100, 2900), 255);  // and not the rest
  EXPECT_LT(MeanInside(page, 1000, 3700, 1400, 4100), 10);  // the chord's half above its cut
  EXPECT_EQ(MeanInside(page, 1000, 4300, 1400, 4700), 255);
  EXPECT_LT(MeanInside(page, 2800, 1000, 3200, 1400), 10);  // the rounded rectangle
  EXPECT_LT(MeanInside(page, 2450, 4510, 2950, 4550), 10);  // the scan lines' first runs
  EXPECT_EQ(MeanInside(page, 3050, 4510, 3150, 4550), 255);  // their gaps
  EXPECT_LT(MeanInside(page, 3250, 4510, 3550, 4550), 10);
}

TEST(PSProcSets, ClipsKeepTheInsideOrTheOutside) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    (void)lib.SetNullPen();
    (void)lib.SetGrayBrush(kBlack);
    (void)lib.ClipToRectangle(600, 600, 1800, 1800, 0);
    (void)lib.Rectangle(0, 0, 2400, 2400, true);
    (void)lib.ClipToRectangle(600, 3000, 1800, 4200, 1);
    (void)lib.Rectangle(0, 2400, 2400, 4800, true);
    (void)lib.InitClip();
  }));
  const Page& page = r.pages[0];
  EXPECT_LT(MeanInside(page, 700, 700, 1700, 1700), 1);
  EXPECT_EQ(MeanInside(page, 1900, 100, 2300, 500), 255);
  EXPECT_EQ(MeanInside(page, 700, 3100, 1700, 4100), 255);
  // This area lies outside the first clip, so black here also shows that the second clip replaced
  // the first and didn't narrow it further.
  EXPECT_LT(MeanInside(page, 100, 2500, 500, 2900), 1);
}

// An 8-bit gray image of 16 x 16 pixels, all 128, scaled onto 1200 x 1200 device pixels,
// in each data encoding and with run-length rows.
TEST(PSProcSets, ImagesReadTheirDataInEveryEncoding) {
  struct Case {
    int32_t taggedBinary;
    int32_t ascii85;
    int32_t compression;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{1, 0, 0}, Case{0, 0, 1}, Case{0, 1, 1}, Case{1, 0, 1}}) {
    const std::string job = Job(
        [&c](PSLIB& lib) {
          (void)lib.SetColorSpace(0);
          (void)lib.MoveOrLine(600, 600);
          (void)lib.BeginImage(0, 8, 16, 16, 1200, 1200);
          (void)lib.SetDataLength(0);
          (void)lib.ImageBlock(0, 16, c.compression);
          (void)lib.BeginData(c.compression, false);
          const std::vector<uint8_t> raw(16, kGray);
          // A run-length byte above 128 repeats the next byte 257 minus its value times: 0xF1 is
          // 241, which gives the 16 pixels of a row.
          const std::vector<uint8_t> packed = {0xF1, kGray};
          for (int row = 0; row < 16; ++row) {
            const std::vector<uint8_t>& bytes = c.compression == 1 ? packed : raw;
            (void)lib.WriteData(bytes.data(), static_cast<uint32_t>(bytes.size()));
          }
          (void)lib.EndData(c.compression, true);
          (void)lib.EndImage();
          (void)lib.SetNullPen();
          (void)lib.SetGrayBrush(kBlack);
          (void)lib.Rectangle(3000, 600, 3600, 1200, true);
        },
        [&c](PSLIB& lib) {
          // Passed as setup because the header has to know the encoding before any image data
          // follows.
          lib.SetTaggedBinary(c.taggedBinary);
          lib.SetAscii85(c.ascii85);
        });
    const Rendering r = RenderPage(job);
    ASSERT_EQ(r.pages.size(), 1u);
    const double image = MeanInside(r.pages[0], 650, 650, 1750, 1750);
    // The image covers rendered pixels 72 to 216 and the sample 78 to 210, which keeps the edges
    // out of the mean.
    EXPECT_NEAR(image, kGray, 2) << c.taggedBinary << c.ascii85 << c.compression;
    // What follows the data is read as PostScript again.
    EXPECT_LT(MeanInside(r.pages[0], 3050, 650, 3550, 1150), 1) << c.taggedBinary << c.ascii85 << c.compression;
  }
}

TEST(PSProcSets, AOneBitImageUnderAMaskRopIsDrawnInTheBrushColour) {
  const auto job = [](int32_t rop) {
    return Job([rop](PSLIB& lib) {
      (void)lib.SetRGBBrush(255, 0, 0);
      (void)lib.SetRasterOp(rop);
      (void)lib.SetColorSpace(0);
      (void)lib.MoveOrLine(600, 600);
      (void)lib.BeginImage(0, 1, 8, 8, 1200, 1200);
      (void)lib.SetDataLength(0);
      (void)lib.ImageBlock(0, 8, 0);
      (void)lib.BeginData(0, false);
      // The upper four rows are 0 bits and the lower four 1 bits. The image covers rendered rows
      // 72 to 216, so the halves meet at row 144, and the samples at rows 100 and 190 lie in one
      // half each.
      const uint8_t rows[8] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
      (void)lib.WriteData(rows, 8);
      (void)lib.EndData(0, true);
      (void)lib.EndImage();
    });
  };
  const Rendering masked = RenderPage(job(136));
  // Under operation 136 the 0 bits take the red of the brush and the 1 bits leave the paper white.
  EXPECT_EQ(masked.pages[0].RgbAt(144, 100), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(masked.pages[0].RgbAt(144, 190), (std::vector<int>{255, 255, 255}));
  const Rendering plain = RenderPage(job(204));
  // Under 204 the same bits are drawn as plain black, without the brush colour.
  EXPECT_EQ(plain.pages[0].RgbAt(144, 100), (std::vector<int>{0, 0, 0}));
}

TEST(PSProcSets, APaletteIndexesItsColours) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    // Two entries of three bytes: index 0 is blue and index 1 yellow. One image row of each index
    // then fills the upper and the lower half.
    const uint8_t palette[6] = {0, 0, 255, 255, 255, 0};
    (void)lib.SetPalette(1, 8, palette, 6);
    (void)lib.MoveOrLine(600, 600);
    (void)lib.BeginImage(1, 1, 8, 2, 1200, 1200);
    (void)lib.SetDataLength(0);
    (void)lib.ImageBlock(0, 2, 0);
    (void)lib.BeginData(0, false);
    const uint8_t rows[2] = {0x00, 0xFF};
    (void)lib.WriteData(rows, 2);
    (void)lib.EndData(0, true);
    (void)lib.EndImage();
  }));
  EXPECT_EQ(r.pages[0].RgbAt(144, 100), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(r.pages[0].RgbAt(144, 190), (std::vector<int>{255, 255, 0}));
}

// A checkered 8 x 8 pattern cell enlarged four times fills a rectangle half black.
TEST(PSProcSets, APatternBrushTilesItsCell) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    (void)lib.SetColorSpace(0);
    (void)lib.BeginPattern(0, 1, 8, 8, 32, 32, 0);
    const uint8_t rows[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0};
    (void)lib.SetDataLength(8);
    (void)lib.PatternBlock(0, 8, 0);
    (void)lib.BeginData(0, false);
    (void)lib.WriteData(rows, 8);
    (void)lib.EndData(0, true);
    (void)lib.EndPattern();
    (void)lib.SetPatternBrush();
    (void)lib.SetNullPen();
    (void)lib.Rectangle(600, 600, 3000, 3000, true);
  }));
  // A cell is 32 device pixels wide, less than 4 rendered ones, so single pixels may mix black and
  // white. The mean is therefore held to a wide range around 127.5, the value of an even half.
  const double mean = MeanInside(r.pages[0], 600, 600, 3000, 3000);
  EXPECT_GT(mean, 100);
  EXPECT_LT(mean, 155);
}

TEST(PSProcSets, TheFontSetsAndEncodingsDefineWhatTheTextCodeCalls) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    for (const ps::Text text : {ps::Text::kType1Support, ps::Text::kType3Type42, ps::Text::kMappings0,
                                ps::Text::kMappings1, ps::Text::kMappings2, ps::Text::kMappings3,
                                ps::Text::kMappings4, ps::Text::kMappings5}) {
      // Sent in this order, ahead of the lines below that look up the names these texts define.
      Sends(lib, text);
    }
    Text(lib,
         "[/t1mF /GInitEncoding /T1InitFont /DefineNewType1Font /T3FastDL /StdWinLatin1Encoding /t3mF"
         " /insertnum /T3DdlCh /T3DdlChStd /AddImg /AddImgStd /T3initFont /PSNewDict /DefineNewFont /initFont"
         " /t42mF /T42DCS /Type42Encoding /Type42DictBegin /t42CSB /t42BBC /t42EBC]"
         " {dup where {pop pop} {(MISSING ) print ==} ifelse} forall");
    // Prints the size of each of the six mappings: five hold 256 entries and the last is empty.
    Text(lib, "0 1 5 {mappings exch get length ==} for");
    // Both calls build the same name from the two numbers, padded to three digits each: 5 and 17
    // give DDL005017.
    Text(lib, "5 17 T1InitFont == 5 17 T3initFont ==");
    // A copy of a font with encoding 2 (Turkish), once; the second call reuses it.
    Text(lib, "[100 0 0 -100 0 0] 0 (Times-Roman002) DF currentfont /Encoding get 16#D0 get ==");
    // The count is still 1 after the second call, so the existing copy was found and no other was
    // made.
    Text(lib, "[100 0 0 -100 0 0] 0 (Times-Roman002) DF DEFINED length ==");
  }));
  EXPECT_EQ(r.messages.find("MISSING"), std::string::npos) << r.messages;
  EXPECT_NE(r.messages.find("256\n256\n256\n256\n256\n0\n"), std::string::npos) << r.messages;
  EXPECT_NE(r.messages.find("/DDL005017\n/DDL005017\n"), std::string::npos) << r.messages;
  EXPECT_NE(r.messages.find("/Gbreve\n1\n"), std::string::npos) << r.messages;
}

// A glyph bitmap of 8 x 8 set bits becomes a black square where the text is shown.
TEST(PSProcSets, AType3GlyphIsDefinedFromItsBitmapAndShown) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    // Has to come first, since it supplies the procedures the following lines call.
    Sends(lib, ps::Text::kType3Type42);
    // Font id 2, block 0, width and size 8; glyph 65 of 8 by 8 black pixels.
    Text(lib, "2 0 8 8 DefineNewFont /F002000 /DDL002000 t3mF ");
    Text(lib, "[2 65 8 0 0 0 8 8 0] AddImg");
    // 64 bits are 16 hex digits. They are split over two lines to show that a line break within
    // the data isn't counted.
    Text(lib, "FFFF\r\nFFFFFFFFFFFF");
    // Scales the glyph, which fills its font size of 8, to 300 device pixels a side; the sample
    // stays 20 pixels inside that square.
    Text(lib, "[300 0 0 -300 0 0] 0 /F002000 SF");
    (void)lib.SetGrayBrush(kBlack);
    (void)lib.MoveOrLine(600, 600);
    const uint8_t code = 'A';
    (void)lib.ShowText(&code, 1, nullptr, nullptr, 1, 0);
  }));
  EXPECT_LT(MeanInside(r.pages[0], 620, 620, 880, 880), 10);
  EXPECT_EQ(MeanInside(r.pages[0], 1000, 1000, 1200, 1200), 255);
}

TEST(PSProcSets, TheErrorHandlerPrintsAnErrorPage) {
  // Goes to Render directly, because RenderPage would report the intended error as a failure.
  const Rendering r = Render(Job([](PSLIB& lib) { Text(lib, "nosuchcommand"); },
                                 [](PSLIB& lib) { lib.SetErrorHandler(1); }),
                             kProcSetDpi);
  ASSERT_EQ(r.pages.size(), 2u) << r.messages;
  // The second page is the handler's. A mean below 254 near its top shows that something was
  // printed there.
  EXPECT_LT(r.pages[1].MeanGray(60, 60, 400, 120), 254);
}

TEST(PSProcSets, TheCompatibilityProcSetsColoursAndNames) {
  const Rendering r = RenderPage(Job([](PSLIB& lib) {
    // initmatrix returns to points counted from the bottom left, so the samples below turn the row
    // round: height 100 is row 692.
    Text(lib, "gs initmatrix 255 0 0 sc 72 72 72 72 rectfill 80 80 80 sc 144 144 72 72 rectfill gr");
    // The first part expects entry 255 to be named GFF. The second gets 3.0 back after multiplying
    // by 65536, so TR divides its operand by that number.
    Text(lib, "256 array FE 255 get == 3 TR 65536 mul ==");
  }));
  const Page& page = r.pages[0];
  EXPECT_EQ(page.RgbAt(100, 792 - 100), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(page.RgbAt(180, 792 - 180), (std::vector<int>{80, 80, 80}));
  EXPECT_NE(r.messages.find("/GFF\n3.0\n"), std::string::npos) << r.messages;
}

}  // namespace
}  // namespace pstest
