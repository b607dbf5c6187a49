// Sample jobs on a printer whose model carries the PCL XL writer, read back whole: the
// PJL lines around one PCL XL stream, every page with what the application drew, and the
// fonts downloaded once with the glyphs FreeType gives for the same characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FreeTypeGlyphs.h"
#include "PrintSideFixture.h"
#include "printside/SampleDocument.h"
#include "writers/pclxl/XLPainter.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace xljob {

const std::string kUel = "\x1B%-12345X";
constexpr uint16_t kCharCodeAttribute = 0xA2;
constexpr uint16_t kFontNameAttribute = 0xA8;
constexpr uint16_t kTextDataAttribute = 0xAB;
constexpr uint16_t kSourceWidthAttribute = 0x6C;
constexpr uint16_t kSourceHeightAttribute = 0x6B;
constexpr uint16_t kRgbColorAttribute = 0x0B;
constexpr uint16_t kPageOriginAttribute = 0x2A;

// A job file taken apart: the PJL lines before the stream, the stream, what follows it.
struct XLJob {
  std::string header;
  xltest::Parsed stream;
  std::string trailer;
};

XLJob Split(const std::string& job) {
  XLJob split;
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t trailer = stream == std::string::npos ? std::string::npos : job.find(kUel, stream);
  if (trailer == std::string::npos) {
    split.stream.error = "no PCL XL stream between PJL lines";
    return split;
  }
  split.header = job.substr(0, stream);
  split.stream = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                    job.begin() + static_cast<ptrdiff_t>(trailer)));
  split.trailer = job.substr(trailer);
  return split;
}

std::u16string Text(const xltest::Attribute* attribute) {
  std::u16string text;
  if (attribute == nullptr) return text;
  for (const double number : attribute->value.numbers) text.push_back(static_cast<char16_t>(number));
  return text;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The texts of each page, in the order drawn.
std::vector<std::vector<std::u16string>> PageTexts(const xltest::Parsed& parsed) {
  std::vector<std::vector<std::u16string>> pages;
  for (const xltest::Operation& operation : parsed.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") pages.emplace_back();
    if (name == "Text" && !pages.empty()) pages.back().push_back(Text(operation.Find(kTextDataAttribute)));
  }
  return pages;
}

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class PclXlJobTest : public PrintSideTest {
 protected:
  XLJob PrintAndSplit(int32_t pages) {
    const std::string path = OutputPath("sample.pxl");
    const printside::SampleOutcome outcome = Print(InstallPrinter("z410c"), pages, path);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    EXPECT_EQ(outcome.writer, "PCL XL");
    EXPECT_EQ(outcome.pages, pages);
    const std::string job = ReadHostFile(path);
    EXPECT_EQ(outcome.bytes, job.size());
    return Split(job);
  }
};

TEST_F(PclXlJobTest, TheJobIsOneStreamBetweenItsPJLHeaderAndEndOfJob) {
  const XLJob job = PrintAndSplit(3);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  // The header is whole PJL lines after the universal exit, the job's name first.
  ASSERT_EQ(job.header.rfind(kUel + "@PJL JOB NAME=\"Sample document\"\r\n", 0), 0u) << job.header;
  size_t line = kUel.size();
  while (line < job.header.size()) {
    const size_t end = job.header.find("\r\n", line);
    ASSERT_NE(end, std::string::npos) << job.header.substr(line);
    EXPECT_EQ(job.header.compare(line, 5, "@PJL "), 0) << job.header.substr(line, end - line);
    line = end + 2;
  }
  // The last line names the stream's language.
  EXPECT_TRUE(job.header.ends_with("@PJL ENTER LANGUAGE=PCLXL\r\n")) << job.header;
  EXPECT_EQ(job.trailer, kUel + "@PJL EOJ NAME=\"Sample document\"\r\n" + kUel);

  const std::vector<std::string> names = xltest::OperatorNames(job.stream);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
            (std::vector<std::string>{"BeginSession", "OpenDataSource"}));
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"CloseDataSource", "EndSession"}));
  EXPECT_EQ(Count(names, "BeginPage"), 3u);
  EXPECT_EQ(Count(names, "EndPage"), 3u);
}

TEST_F(PclXlJobTest, EveryPageHoldsTheTextsShapesAndImageTheApplicationDrew) {
  const XLJob job = PrintAndSplit(3);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  const std::vector<std::vector<std::u16string>> texts = PageTexts(job.stream);
  ASSERT_EQ(texts.size(), 3u);
  for (int32_t page = 1; page <= 3; ++page) {
    std::vector<std::u16string> expected{printside::SampleDocument::TitleText()};
    for (const std::u16string& body : printside::SampleDocument::BodyLines()) expected.push_back(body);
    expected.push_back(printside::SampleDocument::PageNumberText(page, 3));
    EXPECT_EQ(texts[static_cast<size_t>(page - 1)], expected) << "page " << page;
  }

  // Per page: two rectangles, the closed polygon, the Bezier run and the 32 x 24 image.
  std::vector<std::string> shapes;
  for (const xltest::Operation& operation : job.stream.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginImage") {
      EXPECT_EQ(operation.Number(kSourceWidthAttribute), printside::SampleDocument::kImageWidth);
      EXPECT_EQ(operation.Number(kSourceHeightAttribute), printside::SampleDocument::kImageHeight);
    }
    if (name == "RectanglePath" || name == "LineRelPath" || name == "CloseSubPath" || name == "BezierRelPath" ||
        name == "BeginImage" || name == "EndPage") {
      shapes.push_back(name);
    }
  }
  const std::vector<std::string> page = {"RectanglePath", "RectanglePath", "LineRelPath", "CloseSubPath",
                                         "BezierRelPath", "BeginImage",    "EndPage"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), page.begin(), page.end());
  EXPECT_EQ(shapes, expected);
}

// The model's writer sits in a composite of output devices below the printer: the states
// the printer merges (the page's, each graphic's pen and brush) must reach it.
TEST_F(PclXlJobTest, ThePensAndBrushesOfWhatWasDrawnReachTheStream) {
  const XLJob job = PrintAndSplit(1);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  std::vector<std::string> sources;
  for (const xltest::Operation& operation : job.stream.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "SetBrushSource" || name == "SetPenSource") {
      const xltest::Attribute* rgb = operation.Find(kRgbColorAttribute);
      std::string colour = name + (rgb == nullptr ? " none" : "");
      for (size_t i = 0; rgb != nullptr && i < rgb->value.numbers.size(); ++i) {
        colour += (i == 0 ? " " : ",") + std::to_string(static_cast<int>(rgb->value.numbers[i]));
      }
      sources.push_back(colour);
    }
    if (name == "RectanglePath" || name == "Text" || name == "BeginImage") sources.push_back(name);
  }
  auto after = [&](const std::string& what, const std::string& drawn, size_t from) {
    const auto at = std::find(sources.begin() + static_cast<ptrdiff_t>(from), sources.end(), drawn);
    const auto source = std::find(sources.begin() + static_cast<ptrdiff_t>(from), at, what);
    EXPECT_NE(source, at) << what << " before " << drawn;
    return static_cast<size_t>(at - sources.begin()) + 1;
  };
  size_t next = after("SetBrushSource 0,0,128", "Text", 0);          // the title
  next = after("SetBrushSource 0,0,0", "Text", next);                // the body
  next = after("SetBrushSource 30,90,200", "RectanglePath", next);   // the filled rectangle
  (void)after("SetPenSource 200,30,30", "RectanglePath", next);      // the stroked one
}

// Text and shapes share one origin: the page's. Every page sets it before it draws, and no
// graphic of any page moves the drawing to another origin.
TEST_F(PclXlJobTest, EveryGraphicOfEveryPageIsDrawnFromThePagesOrigin) {
  const XLJob job = PrintAndSplit(2);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  std::vector<std::vector<std::vector<double>>> origins;  // per page, each origin set
  bool drawnBeforeOrigin = false;
  for (const xltest::Operation& operation : job.stream.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") origins.emplace_back();
    if (origins.empty()) continue;
    if (name == "SetPageOrigin") origins.back().push_back(operation.Find(kPageOriginAttribute)->value.numbers);
    if ((name == "Text" || name == "PaintPath" || name == "BeginImage") && origins.back().empty()) {
      drawnBeforeOrigin = true;
    }
  }
  EXPECT_FALSE(drawnBeforeOrigin);
  ASSERT_EQ(origins.size(), 2u);
  ASSERT_FALSE(origins[0].empty());
  const std::vector<double> pageOrigin = origins[0][0];
  EXPECT_NE(pageOrigin, (std::vector<double>{0, 0})) << "a Letter page is drawn from its printable origin";
  for (size_t page = 0; page < origins.size(); ++page) {
    ASSERT_FALSE(origins[page].empty()) << "page " << page + 1;
    for (const std::vector<double>& origin : origins[page]) EXPECT_EQ(origin, pageOrigin) << "page " << page + 1;
  }
}

// Pens and brushes paint their own colour: text and shapes are drawn under a raster
// operation that takes the pattern (the brush or pen), also after the image copied its
// source; a source copy would paint them in the black of their shape.
TEST_F(PclXlJobTest, TextAndShapesPaintTheirBrushWhateverTheImageBeforeThemAsked) {
  const XLJob job = PrintAndSplit(2);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  constexpr uint8_t kDefaultRop = 252;
  constexpr uint16_t kRopAttribute = 0x2C;
  uint8_t rop = kDefaultRop;
  int images = 0;
  for (const xltest::Operation& operation : job.stream.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") rop = kDefaultRop;
    if (name == "SetROP") rop = static_cast<uint8_t>(operation.Number(kRopAttribute));
    if (name == "BeginImage") {
      ++images;
      EXPECT_EQ(rop, 204) << "the image copies its source";
    }
    if (name == "Text" || name == "PaintPath") {
      EXPECT_EQ(xltest::ApplyRop3(rop, 0xFF, 0x00, 0x5A), 0x5A) << name << " at " << operation.offset << " under " << int{rop};
    }
  }
  EXPECT_EQ(images, 2);
}

TEST_F(PclXlJobTest, EachFontIsDownloadedOnceWithTheGlyphsFreeTypeGivesItsCharacters) {
  const XLJob job = PrintAndSplit(2);
  ASSERT_TRUE(job.stream.ok()) << job.stream.error;
  const FreeTypeGlyphs sans(kSansFile);
  const FreeTypeGlyphs serif(kSerifFile);
  ASSERT_TRUE(sans.ok() && serif.ok());

  std::map<std::string, int> headers;
  std::map<std::string, std::set<uint16_t>> downloaded;
  std::map<std::string, int> removed;
  std::string font;
  for (const xltest::Operation& operation : job.stream.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginFontHeader") ++headers[Narrow(Text(operation.Find(kFontNameAttribute)))];
    if (name == "RemoveFont") ++removed[Narrow(Text(operation.Find(kFontNameAttribute)))];
    if (name == "BeginChar") font = Narrow(Text(operation.Find(kFontNameAttribute)));
    if (name != "ReadChar") continue;
    const auto code = static_cast<uint16_t>(operation.Number(kCharCodeAttribute));
    SCOPED_TRACE(font + " code " + std::to_string(code));
    EXPECT_TRUE(downloaded[font].insert(code).second) << "downloaded twice";
    if (code == 0xFFFF) continue;  // the font's default glyph
    const FreeTypeGlyphs& file = font.find("Times New Roman") != std::string::npos ? serif : sans;
    ASSERT_GE(operation.data.size(), 10u);
    EXPECT_EQ(operation.data[8] << 8 | operation.data[9], file.GlyphOf(code));
  }
  // One download per face (the title's and the page number's sizes share the sans one).
  ASSERT_EQ(headers.size(), 2u);
  for (const auto& [name, count] : headers) {
    EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(removed[name], 1) << name;
  }
  // Every character drawn in a face was downloaded with it.
  std::set<uint16_t> sansCodes;
  std::set<uint16_t> serifCodes;
  for (const char16_t c : printside::SampleDocument::TitleText() + printside::SampleDocument::PageNumberText(2, 2)) {
    sansCodes.insert(c);
  }
  for (const std::u16string& line : printside::SampleDocument::BodyLines()) serifCodes.insert(line.begin(), line.end());
  for (const auto& [name, codes] : downloaded) {
    const std::set<uint16_t>& drawn = name.find("Times New Roman") != std::string::npos ? serifCodes : sansCodes;
    for (const uint16_t code : drawn) {
      if (code != u' ') {
        EXPECT_TRUE(codes.contains(code)) << name << " lacks " << code;
      }
    }
  }
}

}  // namespace xljob
}  // namespace printsidetest
