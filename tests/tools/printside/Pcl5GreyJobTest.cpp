// The sample document printed in grey (the public DEVMODE's monochrome colour) through the
// PCL 5 writer, read back by the test's own PCL 5 interpreter, which paints shadings and
// user-defined patterns from the data the job downloaded for them: every pattern the job
// selects, in PCL and in the vector language, was downloaded before, and each element of
// the document (shapes, text and the image, cell by cell) prints as light as the same
// element of the PCL XL grey job of the same document, read back by the PCL XL reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PrintSideFixture.h"
#include "SampleElements.h"
#include "platform/spooler/DevMode.h"
#include "printside/SampleDocument.h"
#include "writers/pcl5/reader/Pcl5Interpreter.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/pclxl/XLPainter.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace pcl5grey {

constexpr double kPixelsPerInch = 100;
// How far a grey may print from the PCL XL job's: a tenth of the way from black to white.
constexpr double kLightnessTolerance = 0.10;
// The image is compared in a grid of cells, each the mean of the pixels it covers.
constexpr int kImageColumns = 4;
constexpr int kImageRows = 4;

std::vector<uint8_t> MonochromeDevMode() {
  DEVMODEW devMode{};
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_COLOR;
  devMode.dmColor = DMCOLOR_MONOCHROME;
  std::vector<uint8_t> bytes(sizeof(DEVMODEW));
  std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
  return bytes;
}

// The lightness of each cell of a grid laid over an image of width x height lightnesses.
std::vector<double> CellLightness(const std::vector<double>& pixels, int width, int height) {
  std::vector<double> sums(kImageColumns * kImageRows, 0);
  std::vector<int> counts(kImageColumns * kImageRows, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t cell = static_cast<size_t>(y * kImageRows / height * kImageColumns + x * kImageColumns / width);
      sums[cell] += pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      ++counts[cell];
    }
  }
  for (size_t i = 0; i < sums.size(); ++i) sums[i] = counts[i] == 0 ? 1 : sums[i] / counts[i];
  return sums;
}

// --- The PCL XL grey job ---

constexpr uint16_t kXlColorSpace = 0x03, kXlPaletteData = 0x06, kXlColorDepth = 0x62, kXlColorMapping = 0x64;
constexpr uint16_t kXlCompressMode = 0x65, kXlSourceWidth = 0x6C, kXlSourceHeight = 0x6B, kXlBlockHeight = 0x63;

double XlNumber(const xltest::Operation& op, uint16_t id, double otherwise) {
  const xltest::Attribute* attribute = op.Find(id);
  return attribute == nullptr || attribute->value.numbers.empty() ? otherwise : attribute->value.numbers.front();
}

// The lightness of every pixel of the first 8-bit image of the stream (grey or RGB, direct
// or through the palette; raw, run-length or delta-row rows), row after row.
struct XlImage {
  int width = 0;
  int height = 0;
  std::vector<double> lightness;
};

XlImage FirstXlImage(const xltest::Parsed& parsed) {
  XlImage image;
  int colourSpace = 2;
  std::vector<uint8_t> palette;
  bool indexed = false;
  std::vector<uint8_t> rows;
  std::vector<uint8_t> seed;
  size_t rowBytes = 0;
  size_t pixelBytes = 1;
  for (const xltest::Operation& op : parsed.operations) {
    const std::string name = xltest::OperatorName(op.op);
    if (name == "SetColorSpace") {
      colourSpace = static_cast<int>(XlNumber(op, kXlColorSpace, 2));
      palette.clear();
      if (const xltest::Attribute* data = op.Find(kXlPaletteData)) {
        for (double value : data->value.numbers) palette.push_back(static_cast<uint8_t>(value));
      }
    } else if (name == "BeginImage" && image.width == 0) {
      EXPECT_EQ(XlNumber(op, kXlColorDepth, 2), 2) << "an 8-bit image";
      indexed = XlNumber(op, kXlColorMapping, 0) == 1;
      image.width = static_cast<int>(XlNumber(op, kXlSourceWidth, 0));
      image.height = static_cast<int>(XlNumber(op, kXlSourceHeight, 0));
      pixelBytes = colourSpace == 2 && !indexed ? 3 : 1;
      rowBytes = static_cast<size_t>(image.width) * pixelBytes;
      seed.assign(rowBytes, 0);
    } else if (name == "ReadImage" && image.width > 0 && image.lightness.empty()) {
      const size_t blockRows = static_cast<size_t>(XlNumber(op, kXlBlockHeight, 0));
      const size_t padded = (rowBytes + 3) / 4 * 4;
      const int mode = static_cast<int>(XlNumber(op, kXlCompressMode, 0));
      if (mode == 3) {
        xltest::DecodeDeltaRows(op.data, blockRows, seed, rows);
        continue;
      }
      EXPECT_TRUE(mode == 0 || mode == 1) << "image compression " << mode;
      const std::vector<uint8_t> block = mode == 1 ? xltest::UnpackBits(op.data, blockRows * padded) : op.data;
      for (size_t r = 0; r < blockRows && (r + 1) * padded <= block.size(); ++r) {
        rows.insert(rows.end(), block.begin() + static_cast<ptrdiff_t>(r * padded),
                    block.begin() + static_cast<ptrdiff_t>(r * padded + rowBytes));
      }
    } else if (name == "EndImage" && image.width > 0 && image.lightness.empty()) {
      for (size_t at = 0; at + pixelBytes <= rows.size(); at += pixelBytes) {
        double sum = 0;
        for (size_t c = 0; c < 3; ++c) {
          const size_t component = pixelBytes == 3 ? at + c : at;
          uint8_t value = rows[component];
          if (indexed) {
            const size_t entry = size_t{rows[at]} * (colourSpace == 2 ? 3 : 1) + (colourSpace == 2 ? c : 0);
            value = entry < palette.size() ? palette[entry] : 0;
          }
          sum += value;
        }
        image.lightness.push_back(sum / (3 * 255.0));
      }
    }
  }
  return image;
}

double MarkLightness(const xltest::Mark& mark) { return (mark.red + mark.green + mark.blue) / (3 * 255.0); }

class Pcl5GreyJobTest : public PrintSideTest {
 protected:
  std::string PrintGrey(const std::string& model, const std::string& name, int32_t pages,
                        printside::SampleOutcome& outcome) {
    const std::string path = OutputPath(name);
    outcome = Print(InstallPrinter(model), pages, path, MonochromeDevMode());
    EXPECT_TRUE(outcome.printed) << outcome.error;
    const std::string bytes = outcome.printed ? ReadHostFile(path) : std::string();
    std::ofstream(::testing::TempDir() + name, std::ios::binary) << bytes;
    return bytes;
  }

  pcl5test::Printout InterpretPcl5(const std::string& job) {
    const pcl5test::Parsed parsed = pcl5test::Parse(job);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    pcl5test::Printout printout = pcl5test::Interpret(parsed, kPixelsPerInch);
    EXPECT_TRUE(printout.ok()) << printout.error;
    for (size_t i = 0; i < printout.pages.size(); ++i) {
      std::string problem;
      const std::string picture = ::testing::TempDir() + "pcl5-grey-" + std::to_string(i + 1) + ".png";
      EXPECT_TRUE(printout.pages[i].picture->SavePng(picture, problem)) << problem;
    }
    return printout;
  }

  static std::vector<xltest::PaintedPage> PaintPclXl(const std::string& job, xltest::Parsed& parsed) {
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    EXPECT_NE(trailer, std::string::npos);
    if (trailer == std::string::npos) return {};
    parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                job.begin() + static_cast<ptrdiff_t>(trailer)));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return xltest::Paint(parsed);
  }
};

bool CentredIn(const Box& window, double left, double top, double right, double bottom) {
  const double x = (left + right) / 2, y = (top + bottom) / 2;
  return x >= window.left && x < window.right && y >= window.top && y <= window.bottom;
}

// The grey job selects user-defined patterns for its greys in PCL (text, the image's
// texture) and in the vector language (fills and strokes); the printer can only paint
// patterns it was given, so each one is downloaded before it is selected.
TEST_F(Pcl5GreyJobTest, EveryPatternTheGreyJobSelectsWasDownloadedBeforeUse) {
  printside::SampleOutcome outcome;
  const std::string job = PrintGrey("z410pcl5", "pcl5-grey-2.pcl", 2, outcome);
  ASSERT_FALSE(job.empty());
  const pcl5test::Printout printout = InterpretPcl5(job);
  ASSERT_EQ(printout.pages.size(), 2u);
  bool pcl = false;
  bool vector = false;
  for (const pcl5test::PatternSelection& selection : printout.patternSelections) {
    pcl = pcl || selection.command.starts_with("ESC");
    vector = vector || !selection.command.starts_with("ESC");
    EXPECT_TRUE(selection.downloaded) << selection.command << " at byte " << selection.offset
                                      << " selects pattern " << selection.id << ", never downloaded";
  }
  EXPECT_TRUE(pcl) << "no grey selected in PCL";
  EXPECT_TRUE(vector) << "no grey selected in the vector language";
}

// Each element's lightness (the mean of what it painted) against the same element's in the
// PCL XL grey job, and the image cell by cell.
TEST_F(Pcl5GreyJobTest, EveryGreyPrintsAsLightAsInThePclXlGreyJob) {
  printside::SampleOutcome pcl5;
  const std::string pcl5Job = PrintGrey("z410pcl5", "pcl5-grey.pcl", 1, pcl5);
  printside::SampleOutcome xl;
  const std::string xlJob = PrintGrey("z410c", "pclxl-grey.pxl", 1, xl);
  ASSERT_FALSE(pcl5Job.empty() || xlJob.empty());
  const pcl5test::Printout printout = InterpretPcl5(pcl5Job);
  xltest::Parsed xlParsed;
  const std::vector<xltest::PaintedPage> xlPages = PaintPclXl(xlJob, xlParsed);
  ASSERT_EQ(printout.pages.size(), 1u);
  ASSERT_EQ(xlPages.size(), 1u);
  ASSERT_EQ(printout.dotsPerInch, pcl5.resolution);
  ASSERT_EQ(pcl5.resolution, xl.resolution);

  const PagePlacement placement{1.0 * pcl5.printableOrigin.x, 1.0 * pcl5.printableOrigin.y, 1.0};
  const printside::SampleLayout layout(pcl5.resolution, pcl5.printableExtent);
  const std::vector<SampleElement> expected = SampleElements(layout, 1, 1, placement);
  ASSERT_EQ(expected.size(), 10u) << "the machine's font files for the document's faces";
  const std::map<SampleElement::Kind, pcl5test::PaintedElement::Kind> kinds{
      {SampleElement::Kind::kText, pcl5test::PaintedElement::Kind::kText},
      {SampleElement::Kind::kFill, pcl5test::PaintedElement::Kind::kFill},
      {SampleElement::Kind::kStroke, pcl5test::PaintedElement::Kind::kStroke},
      {SampleElement::Kind::kImage, pcl5test::PaintedElement::Kind::kImage}};
  const std::map<SampleElement::Kind, xltest::Mark::Kind> xlKinds{
      {SampleElement::Kind::kText, xltest::Mark::Kind::kText},
      {SampleElement::Kind::kFill, xltest::Mark::Kind::kFill},
      {SampleElement::Kind::kStroke, xltest::Mark::Kind::kStroke},
      {SampleElement::Kind::kImage, xltest::Mark::Kind::kImage}};

  for (const SampleElement& element : expected) {
    const Box window = element.box.Grown(pcl5.resolution / 40.0);
    pcl5test::PaintedArea painted;
    for (const pcl5test::PaintedElement& found : printout.pages[0].elements) {
      if (found.kind != kinds.at(element.kind) ||
          !CentredIn(window, found.box.left, found.box.top, found.box.right, found.box.bottom)) {
        continue;
      }
      painted.Add(found.painted);
    }
    double xlSum = 0;
    int xlMarks = 0;
    for (const xltest::Mark& mark : xlPages[0].marks) {
      if (mark.visible && mark.kind == xlKinds.at(element.kind) &&
          CentredIn(window, mark.left, mark.top, mark.right, mark.bottom)) {
        xlSum += MarkLightness(mark);
        ++xlMarks;
      }
    }
    ASSERT_GT(painted.pixels, 0) << element.name << " is not painted in the PCL 5 job";
    if (element.kind == SampleElement::Kind::kImage) continue;  // the image's top left pixel is all the marks keep
    ASSERT_GT(xlMarks, 0) << element.name << " is not painted in the PCL XL job";
    std::cout << "[ lightness ] " << element.name << ": PCL 5 " << painted.Mean() << ", PCL XL " << xlSum / xlMarks
              << "\n";
    EXPECT_NEAR(painted.Mean(), xlSum / xlMarks, kLightnessTolerance) << element.name;
  }

  // The image, cell by cell: the PCL 5 job's halftoned pixels against the PCL XL job's greys.
  const pcl5test::PaintedElement* image = nullptr;
  for (const pcl5test::PaintedElement& found : printout.pages[0].elements) {
    if (found.kind == pcl5test::PaintedElement::Kind::kImage) image = &found;
  }
  ASSERT_NE(image, nullptr);
  std::vector<double> pcl5Pixels;
  for (const pcl5test::Rgb& pixel : image->pixels) pcl5Pixels.push_back(pcl5test::LightnessOf(pixel));
  const XlImage xlImage = FirstXlImage(xlParsed);
  ASSERT_EQ(xlImage.lightness.size(), static_cast<size_t>(xlImage.width) * static_cast<size_t>(xlImage.height));
  const std::vector<double> pcl5Cells = CellLightness(pcl5Pixels, image->pixelWidth, image->pixelHeight);
  const std::vector<double> xlCells = CellLightness(xlImage.lightness, xlImage.width, xlImage.height);
  for (size_t cell = 0; cell < pcl5Cells.size(); ++cell) {
    std::cout << "[ lightness ] image cell " << cell << ": PCL 5 " << pcl5Cells[cell] << ", PCL XL " << xlCells[cell]
              << "\n";
    EXPECT_NEAR(pcl5Cells[cell], xlCells[cell], kLightnessTolerance)
        << "image cell " << cell % kImageColumns << "," << cell / kImageColumns;
  }
}

}  // namespace pcl5grey
}  // namespace printsidetest
