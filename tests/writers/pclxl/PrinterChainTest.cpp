// A whole job through a printer whose chain holds the PJL writer and the PCL XL writer:
// the PJL header, then one PCL XL stream that the test reader takes apart, then the
// end-of-job lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/peripherals/GPrinter.h"
#include "pipeline/pjl/GPJL.h"
#include "support/WorldTest.h"
#include "writers/GPatternPaint.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/sources/GTrueTypeFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/InstalledFontSources.h"
#include "writers/pclxl/XLReader.h"

namespace xltest {
namespace {

// The tests look for this sequence after the start of the PCL XL stream to find where the stream
// ends and the closing PJL lines begin.
const std::string kUel = "\x1B%-12345X";

class PrinterChainTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto* pjl = new GPJL();
    pjl->SetId(attr::kPJLDevice);
    printer.Add(pjl);
    printer.Add(new GCheetah(OLCString("PCLXL"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                             GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies));
  }
  void TearDown() override {
    // The writers leave the printer before the base class takes down the world that SetUp built
    // ahead of them.
    printer.RemoveAll();
    WorldTest::TearDown();
  }
  void Put(GCommand* command) {
    // Taken before PutCommand, so that the command can still be compared and asked for its ClassId
    // in the failure message. Success means that the printer hands back the very same command.
    GCommandRef held(command);
    GCommandRef result(printer.PutCommand(command));
    EXPECT_EQ(result.Get(), command) << "command " << command->ClassId() << " failed";
  }
  GState* PageState(int16_t bin) {
    auto* state = new GState(GPeripheral::kPageStateId);
    state->Add(new GValueAttribute(bin, attr::kInputBin));
    // A4 at 600 dots per inch, with a margin of 100 dots on each side: 4960 - 2 * 100 = 4760
    // across and 7016 - 2 * 100 = 6816 down.
    state->Add(new GMedia("A4", GPoint(4960, 7016), GPoint(4760, 6816), GPoint(100, 100), 0, 23, 600, 600,
                          attr::kPageMedia, 0, nullptr, "Plain"));
    return state;
  }

  // Members are destroyed in reverse order, so the printer goes before the driver and the services
  // declared above it.
  pipeline::test::InstalledServices services;
  pipeline::test::FakeJobDriver driver{3};
  GPrinter printer{attr::kPrinter};
};

using Points = std::vector<GPoint>;

GPointListGraphic::PointArray OwnedPoints(const Points& points) {
  return {true, points.data(), static_cast<uint32_t>(points.size())};
}

// Sends two pages with the same shapes, then checks the written bytes in two steps: the PJL text
// around the stream by position, and the stream itself by parsing it and comparing the operator
// names in order.
TEST_F(PrinterChainTest, AJobOfPathsIsOneWellFormedStreamBetweenThePJLLines) {
  Put(new GDocumentStart(u"Report", "J1", u"port", &driver, new GState(GPeripheral::kJobStateId), 0));
  for (int16_t page = 0; page < 2; ++page) {
    Put(new GPageStart(PageState(1), 0));
    Put(new GRectangleGraphic(GRect{100, 100, 400, 300}, nullptr, 0));
    // The last point repeats the first, and the expected operators have a CloseSubPath for this
    // polygon but none for the curve below.
    const Points star = {{500, 500}, {520, 560}, {580, 560}, {530, 600}, {550, 660}, {500, 620}, {500, 500}};
    Put(new GPolygonGraphic(OwnedPoints(star), nullptr, 0));
    auto* path = new GPathGraphic(nullptr, 0);
    // Four points make one cubic segment: a start, two control points and an end. The curve and
    // the rectangle share one path, so one NewPath and one PaintPath are expected for both.
    const Points curve = {{0, 0}, {100, 0}, {200, 100}, {200, 200}};
    path->Add(new GPolyBezierGraphic(OwnedPoints(curve), nullptr, 0));
    path->Add(new GRectangleGraphic(GRect{10, 10, 20, 20}, nullptr, 0));
    Put(path);
    Put(new GPageEnd(new GState(GPeripheral::kPageStateId), 0));
  }
  Put(new GDocumentEnd());

  const std::string& out = services.opener.written;
  const size_t stream = out.find(") KZ-PCL XL;2;0;Comment");
  ASSERT_NE(stream, std::string::npos) << out;
  // The language line is 27 characters long with its line end, so it has to stand directly before
  // the stream header with nothing in between.
  EXPECT_EQ(out.rfind("@PJL ENTER LANGUAGE=PCLXL\r\n", stream), stream - 27);
  // Searching from the stream header on passes over any such sequence in the PJL header before it.
  const size_t trailer = out.find(kUel, stream);
  ASSERT_NE(trailer, std::string::npos);
  EXPECT_EQ(out.substr(trailer, kUel.size() + 9), kUel + "@PJL EOJ ");

  const Parsed parsed = Parse(std::vector<uint8_t>(out.begin() + stream, out.begin() + trailer));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::string page =
      "BeginPage\nSetClipMode\n"
      "NewPath\nRectanglePath\nPaintPath\n"
      "NewPath\nSetCursor\nLineRelPath\nCloseSubPath\nPaintPath\n"
      "NewPath\nSetCursor\nBezierRelPath\nRectanglePath\nPaintPath\n"
      "EndPage\n";
  std::string names;
  for (const std::string& name : OperatorNames(parsed)) names += name + "\n";
  // Both pages lie in one session and one data source, and nothing from the first page shortens
  // the operators of the second.
  EXPECT_EQ(names, "BeginSession\nOpenDataSource\n" + page + page + "CloseDataSource\nEndSession\n");
  // The tray goes out on the first page only.
  const std::string dump = Dump(parsed);
  // Both pages ask for bin 1. The first and the last position agree only when the name is not
  // repeated in the dump.
  EXPECT_EQ(dump.find("MediaSource"), dump.rfind("MediaSource"));
}

GBitmap GrayBitmap(int16_t width, int16_t height) {
  GBitmapDescription description;
  description.ownsData = 1;
  // One byte for each pixel and no padding at the row ends; the widths used here, 8 and 64, are
  // multiples of four.
  description.dataSize = static_cast<uint32_t>(width * height);
  description.data = new uint8_t[description.dataSize];
  // The values climb by 3 and wrap at 256: pixel 85 is 255 and pixel 86 is 2. The 8 by 8 pattern
  // ends at 189 and does not wrap.
  for (uint32_t i = 0; i < description.dataSize; ++i) description.data[i] = static_cast<uint8_t>(i * 3);
  description.rectangle = {0, 0, width, height};
  description.bits = 8;
  return GBitmap(description);
}

GFontDescriptor Face(const char* name) {
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = 600;
  descriptor.size = 100;
  descriptor.weight = 400;
  descriptor.glyphSelector = 16;
  descriptor.firstCharacter = 32;
  descriptor.lastCharacter = 255;
  descriptor.xScale = descriptor.yScale = 1.0F;
  descriptor.name = name;
  return descriptor;
}

TEST_F(PrinterChainTest, AJobOfTextInTwoFontsPathsAnImageAndAPatternReadsBack) {
  InstalledFontSources sources;
  {
    // Both proxies end with this block, while the font sources are still installed.
    GDownloadableFontProxy arial(new GTrueTypeFont(Face("Arial"), GFontPlacement{}, 0), &driver);
    GDownloadableFontProxy courier(new GTrueTypeFont(Face("Courier New"), GFontPlacement{}, 0), &driver);
    const auto text = [&](GDownloadableFontProxy& font, const char* letters, int16_t y) {
      std::vector<uint16_t> codes(letters, letters + std::char_traits<char>::length(letters));
      std::vector<int16_t> advances(codes.size(), 50);
      // Each string gets a proxy of its own over the shared font. The two Arial strings thus use
      // the same font object, and the expected stream has a single Arial header for both.
      auto* graphic = new GTextStringGraphic(new GDownloadableFontProxy(font.Font(), &driver), 16,
                                             std::span<const uint16_t>(codes), advances.data(), 0, GPoint{200, y},
                                             nullptr, nullptr);
      // The code and advance vectors are locals of this lambda, so the graphic must not depend on
      // them once the lambda returns.
      graphic->MakeOwnedCopy();
      Put(graphic);
    };
    Put(new GDocumentStart(u"Report", "J1", u"port", &driver, new GState(GPeripheral::kJobStateId), 0));
    for (int16_t page = 0; page < 2; ++page) {
      Put(new GPageStart(PageState(1), 0));
      text(arial, "Title", 300);
      text(courier, "code()", 500);
      text(arial, "Tail", 700);
      auto* patterned = new GGraphicBundle();
      patterned->SetBrush(new GBrush(new GPatternPaint(GrayBitmap(8, 8), 0, 0), attr::kBrush));
      Put(new GRectangleGraphic(GRect{100, 900, 400, 1200}, patterned, 0));
      // The 64 by 32 pixels go to a rectangle of 128 by 64 (500 to 628, 900 to 964), twice their
      // size in both directions.
      Put(new GRasterGraphic(GrayBitmap(64, 32), nullptr, GRect{0, 0, 64, 32}, GRect{500, 900, 628, 964}, GBitmap()));
      Put(new GPageEnd(new GState(GPeripheral::kPageStateId), 0));
    }
    Put(new GDocumentEnd());
  }

  const std::string& out = services.opener.written;
  const size_t stream = out.find(") KZ-PCL XL;2;0;Comment");
  ASSERT_NE(stream, std::string::npos);
  const size_t trailer = out.find(kUel, stream);
  ASSERT_NE(trailer, std::string::npos);
  const Parsed parsed = Parse(std::vector<uint8_t>(out.begin() + stream, out.begin() + trailer));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  std::string names;
  for (const std::string& name : OperatorNames(parsed)) names += name + "\n";
  // Each new font sends its header, one character in a group of its own, and then the letters of
  // the string: five for "Title", six for "code()". "Tail" needs one more character, the "a",
  // because T, i and l went out with "Title".
  const std::string firstPage =
      "BeginPage\nSetClipMode\n"
      "NewPath\nBeginFontHeader\nReadFontHeader\nEndFontHeader\nBeginChar\nReadChar\nEndChar\n"
      "BeginChar\nReadChar\nReadChar\nReadChar\nReadChar\nReadChar\nEndChar\nSetFont\nSetCursor\nText\n"
      "NewPath\nBeginFontHeader\nReadFontHeader\nEndFontHeader\nBeginChar\nReadChar\nEndChar\n"
      "BeginChar\nReadChar\nReadChar\nReadChar\nReadChar\nReadChar\nReadChar\nEndChar\nSetFont\nSetCursor\nText\n"
      "NewPath\nBeginChar\nReadChar\nEndChar\nSetFont\nSetCursor\nText\n";
  // The second page needs no character it has not had: its fonts are selected afresh.
  const std::string secondPage =
      "BeginPage\nSetClipMode\n"
      "NewPath\nSetFont\nSetCursor\nText\nNewPath\nSetFont\nSetCursor\nText\nNewPath\nSetFont\nSetCursor\nText\n";
  // Used for both pages, so the pattern is expected to be sent again on the second page although
  // its pixels are the same. It has to be complete before the rectangle that it fills.
  const std::string shapes =
      "SetColorSpace\nSetCursor\nBeginRastPattern\nReadRastPattern\nEndRastPattern\nSetBrushSource\n"
      "NewPath\nRectanglePath\nPaintPath\n"
      "SetColorSpace\nSetCursor\nBeginImage\nReadImage\nEndImage\nEndPage\n";
  // One RemoveFont for each of the two fonts, after the last page and before the data source
  // closes.
  EXPECT_EQ(names, "BeginSession\nOpenDataSource\n" + firstPage + shapes + secondPage + shapes +
                       "RemoveFont\nRemoveFont\nCloseDataSource\nEndSession\n");
}

}  // namespace
}  // namespace xltest
