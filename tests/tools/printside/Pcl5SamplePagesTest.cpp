// The sample document printed through the PCL 5 writer and printed again by the test's own
// PCL 5 interpreter (tests/writers/pcl5/reader), which follows the paper, the logical page,
// the cursor, the palettes and foreground colour, the raster operation and the vector
// language's frame and scaling as a printer does: every element of the document lands on
// the paper within 1/100 inch of where the document drew it, in its colour, and the image
// shows its own pixels, on a sheet the paper's size, and the shapes where the same
// document's PCL XL job puts them. Portrait Letter, A4, A5 and Legal, a custom size,
// landscape, grey and two pages on a sheet. The pages are pictured as PNG files in the test's temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "PrintSideFixture.h"
#include "model/attributes/AttributeIds.h"
#include "platform/spooler/DevMode.h"
#include "printside/SampleDocument.h"
#include "writers/pcl5/reader/Pcl5Interpreter.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/pclxl/XLPainter.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace pcl5pages {

using pcl5test::DotBox;
using pcl5test::PaintedElement;
using pcl5test::PrintedPage;
using pcl5test::Rgb;
using Doc = printside::SampleDocument;

constexpr double kPixelsPerInch = 100;
// Where an element may land from where the document put it: 1/100 inch.
constexpr double kToleranceInches = 0.01;

// A page of the document on the paper: document point (x, y) lands at
// (offsetX + x * scale, offsetY + y * scale) in page dots.
struct Placement {
  double offsetX = 0;
  double offsetY = 0;
  double scale = 1;

  pcl5test::DotPoint At(double x, double y) const { return {offsetX + x * scale, offsetY + y * scale}; }
  DotBox Box(double left, double top, double right, double bottom) const {
    DotBox box;
    box.Add(At(left, top));
    box.Add(At(right, bottom));
    return box;
  }
};

// The stroked Bezier run's own box (not its control points'), by sampling the curve.
DotBox CurveBox(const std::vector<GPoint>& points) {
  DotBox box;
  box.Add(pcl5test::DotPoint{static_cast<double>(points.front().x), static_cast<double>(points.front().y)});
  for (size_t s = 0; s + 3 < points.size(); s += 3) {
    for (int i = 0; i <= 100; ++i) {
      const double t = i / 100.0;
      const double u = 1 - t;
      const auto at = [&](auto GPoint::*axis) {
        return u * u * u * (points[s].*axis) + 3 * u * u * t * (points[s + 1].*axis) +
               3 * u * t * t * (points[s + 2].*axis) + t * t * t * (points[s + 3].*axis);
      };
      box.Add(pcl5test::DotPoint{at(&GPoint::x), at(&GPoint::y)});
    }
  }
  return box;
}

Rgb Colour(const printside::SampleDocument::Colour& colour) { return Rgb{colour.red, colour.green, colour.blue}; }

std::string Text(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c != u' ') narrow += static_cast<char>(c);
  }
  return narrow;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string BoxText(const DotBox& box) {
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ", " +
         std::to_string(box.bottom) + ")";
}

class Pcl5SamplePagesTest : public PrintSideTest {
 protected:
  struct Job {
    pcl5test::Printout printout;
    int16_t resolution = 600;
    pcl5test::DotPoint origin;  // the printable area's corner on the paper, in dots
    GPoint extent;              // the printable area's size, which the document lays itself out on
    GPoint paper;               // the paper's size, in dots
    int logicalPageDefinitions = 0;

    printside::SampleLayout Layout() const {
      return extent.x > 0 ? printside::SampleLayout(resolution, extent) : printside::SampleLayout(resolution);
    }
  };

  // Prints the document on z410pcl5 with the DEVMODE and prints the job again.
  Job PrintAndInterpret(const std::string& name, int32_t pages, const std::vector<uint8_t>& devMode) {
    Job job;
    const std::u16string printer = Printer();
    const std::string path = OutputPath(name + ".pcl");
    const printside::SampleOutcome outcome = Print(printer, pages, path, devMode);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    // Where the driver gave the document its page: the printable area's corner.
    job.resolution = outcome.resolution;
    job.origin = {double(outcome.printableOrigin.x), double(outcome.printableOrigin.y)};
    job.extent = outcome.printableExtent;
    job.paper = outcome.paperSize;
    const std::string bytes = ReadHostFile(path);
    std::ofstream(::testing::TempDir() + "pcl5-sample-" + name + ".pcl", std::ios::binary) << bytes;
    const pcl5test::Parsed parsed = pcl5test::Parse(bytes);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    // The job, and one command a line, beside the pictures, for a person reading a failure.
    std::ofstream(::testing::TempDir() + "pcl5-sample-" + name + ".txt") << pcl5test::Dump(parsed);
    job.logicalPageDefinitions = static_cast<int>(std::count_if(
        parsed.commands.begin(), parsed.commands.end(), [](const pcl5test::Command& c) { return c.name == "ESC&aW"; }));
    job.printout = pcl5test::Interpret(parsed, kPixelsPerInch);
    EXPECT_TRUE(job.printout.ok()) << job.printout.error;
    SavePictures(name, job.printout);
    return job;
  }

  static void SavePictures(const std::string& name, const pcl5test::Printout& printout) {
    for (size_t i = 0; i < printout.pages.size(); ++i) {
      const std::string path = ::testing::TempDir() + "pcl5-sample-" + name + "-" + std::to_string(i + 1) + ".png";
      std::string problem;
      EXPECT_TRUE(printout.pages[i].picture->SavePng(path, problem)) << problem;
      std::cout << "[ picture  ] " << path << "\n";
    }
  }

  // The printer on z410pcl5, installed on first use.
  std::u16string Printer() {
    if (printer_.empty()) printer_ = InstallPrinter("z410pcl5");
    return printer_;
  }

  std::vector<uint8_t> DevMode(int16_t paper, int16_t orientation) {
    DEVMODEW devMode{};
    devMode.dmSpecVersion = 0x0401;
    devMode.dmSize = sizeof(DEVMODEW);
    devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    devMode.dmOrientation = orientation;
    devMode.dmPaperSize = paper;
    std::vector<uint8_t> bytes(sizeof(DEVMODEW));
    std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
    return bytes;
  }

  // A portrait custom size, its width and length in tenths of a millimetre.
  static std::vector<uint8_t> CustomDevMode(int16_t width, int16_t length) {
    DEVMODEW devMode{};
    devMode.dmSpecVersion = 0x0401;
    devMode.dmSize = sizeof(DEVMODEW);
    devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    devMode.dmOrientation = DMORIENT_PORTRAIT;
    devMode.dmPaperSize = DMPAPER_USER;
    devMode.dmPaperWidth = width;
    devMode.dmPaperLength = length;
    std::vector<uint8_t> bytes(sizeof(DEVMODEW));
    std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
    return bytes;
  }

  static double Tolerance(const Job& job) { return kToleranceInches * job.printout.dotsPerInch; }

  static void ExpectBox(const DotBox& painted, const DotBox& expected, double tolerance, const std::string& what) {
    EXPECT_TRUE(std::abs(painted.left - expected.left) <= tolerance &&
                std::abs(painted.top - expected.top) <= tolerance &&
                std::abs(painted.right - expected.right) <= tolerance &&
                std::abs(painted.bottom - expected.bottom) <= tolerance)
        << what << " painted at " << BoxText(painted) << ", drawn at " << BoxText(expected);
  }

  static const PaintedElement* Find(const PrintedPage& page, PaintedElement::Kind kind, const Rgb& colour) {
    for (const PaintedElement& element : page.elements) {
      if (element.kind == kind && element.colour == colour) return &element;
    }
    return nullptr;
  }

  static const PaintedElement* Nth(const PrintedPage& page, PaintedElement::Kind kind, int nth) {
    for (const PaintedElement& element : page.elements) {
      if (element.kind == kind && nth-- == 0) return &element;
    }
    return nullptr;
  }

  static const PaintedElement* FindText(const PrintedPage& page, const std::string& text) {
    for (const PaintedElement& element : page.elements) {
      if (element.kind == PaintedElement::Kind::kText && WithoutSpaces(element.text) == text) return &element;
    }
    return nullptr;
  }

  // Every element of page `number` of `pages` where the placement puts the document's.
  void ExpectPage(const Job& job, const PrintedPage& page, const Placement& placement, int32_t number, int32_t pages) {
    const printside::SampleLayout layout = job.Layout();
    const double tolerance = Tolerance(job);
    const double dots = job.printout.dotsPerInch / job.resolution;  // page dots per document dot
    const auto expectText = [&](const std::u16string& text, const GPoint& at, int16_t size, const Rgb& colour) {
      const PaintedElement* painted = FindText(page, Text(text));
      ASSERT_NE(painted, nullptr) << Text(text) << " is not printed";
      const pcl5test::DotPoint where = placement.At(at.x, at.y);
      EXPECT_NEAR(painted->characters.front().x, where.x * dots, tolerance) << Text(text);
      EXPECT_NEAR(painted->characters.front().y, where.y * dots, tolerance) << Text(text);
      if (!grey_) {
        EXPECT_EQ(painted->colour, colour) << Text(text);
      }
      // The font's height as the document asked for it, at the page's scale.
      EXPECT_NEAR(painted->pointSize, size * placement.scale * 72.0 / job.resolution, 0.26) << Text(text);
    };
    expectText(printside::SampleDocument::TitleText(), layout.title, layout.titleSize, Colour(Doc::kTitleColour));
    GPoint line = layout.firstLine;
    for (const std::u16string& text : printside::SampleDocument::BodyLines()) {
      expectText(text, line, layout.bodySize, Colour(Doc::kTextColour));
      line.y = static_cast<int16_t>(line.y + layout.lineStep);
    }
    expectText(printside::SampleDocument::PageNumberText(number, pages), layout.footer, layout.footerSize,
               Colour(Doc::kTextColour));
    // No text but the document's (a paper name sent as text would be printed).
    const auto texts = std::count_if(page.elements.begin(), page.elements.end(),
                                     [](const PaintedElement& e) { return e.kind == PaintedElement::Kind::kText; });
    EXPECT_EQ(texts, 2 + static_cast<ptrdiff_t>(printside::SampleDocument::BodyLines().size()));

    const auto scaled = [&](DotBox box) {
      box.left *= dots;
      box.top *= dots;
      box.right *= dots;
      box.bottom *= dots;
      return box;
    };
    // In grey the shapes are told apart by the order they are painted in, not by colour.
    int fills = 0;
    int strokes = 0;
    const auto expectShape = [&](PaintedElement::Kind kind, const Rgb& colour, const DotBox& drawn, const char* what) {
      int& nth = kind == PaintedElement::Kind::kStroke ? strokes : fills;
      const PaintedElement* painted = grey_ ? Nth(page, kind, nth++) : Find(page, kind, colour);
      ASSERT_NE(painted, nullptr) << what << " is not painted in its colour";
      ExpectBox(painted->box, scaled(drawn), tolerance, what);
    };
    const GRect& filled = layout.filledRectangle;
    expectShape(PaintedElement::Kind::kFill, Colour(Doc::kFilledRectangleColour),
                placement.Box(filled.left, filled.top, filled.right, filled.bottom), "the filled rectangle");
    const GRect& stroked = layout.strokedRectangle;
    const double halfPen = layout.penWidth / 2.0;
    expectShape(
        PaintedElement::Kind::kStroke, Colour(Doc::kStrokedRectangleColour),
        placement.Box(stroked.left - halfPen, stroked.top - halfPen, stroked.right + halfPen, stroked.bottom + halfPen),
        "the stroked rectangle");
    DotBox polygon;
    for (const GPoint& point : layout.polygon) polygon.Add(placement.At(point.x, point.y));
    expectShape(PaintedElement::Kind::kFill, Colour(Doc::kPolygonColour), polygon, "the polygon");
    const DotBox curve = CurveBox(layout.curve);
    expectShape(PaintedElement::Kind::kStroke, Colour(Doc::kCurveColour),
                placement.Box(curve.left - halfPen, curve.top - halfPen, curve.right + halfPen, curve.bottom + halfPen),
                "the curve");
    // The image, when the document put it on the printable area (a small paper may leave
    // it off).
    const GRect& image = layout.image;
    if (grey_ || (job.extent.x > 0 && (image.right > job.extent.x || image.bottom > job.extent.y))) return;
    expectShape(PaintedElement::Kind::kImage, Rgb{}, placement.Box(image.left, image.top, image.right, image.bottom),
                "the image");
    ExpectImagePixels(page);
  }

  // The image shows the document's own pixels, each once, in its own colours.
  static void ExpectImagePixels(const PrintedPage& page) {
    const PaintedElement* image = Find(page, PaintedElement::Kind::kImage, Rgb{});
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth, printside::SampleDocument::kImageWidth);
    ASSERT_EQ(image->pixelHeight, printside::SampleDocument::kImageHeight);
    const std::vector<uint8_t> drawn = printside::SampleDocument::ImagePixels();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < image->pixelHeight; ++y) {
      for (int x = 0; x < image->pixelWidth; ++x) {
        const size_t at = static_cast<size_t>(y * image->pixelWidth + x);
        const Rgb want{drawn[at * 3 + 2], drawn[at * 3 + 1], drawn[at * 3]};
        const Rgb got = image->pixels[at];
        if (got == want) continue;
        if (wrong++ == 0) {
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.red) + "," +
                  std::to_string(got.green) + "," + std::to_string(got.blue) + " for " + std::to_string(want.red) +
                  "," + std::to_string(want.green) + "," + std::to_string(want.blue);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "image pixels painted in other colours; first " << first;
  }

  // The sheet the printer prints on is the paper, whatever logical page the job asks for
  // (a printer may take a logical page definition's size as the paper's).
  static void ExpectPaperSize(const Job& job, const PrintedPage& page) {
    const double dots = job.printout.dotsPerInch / job.resolution;
    EXPECT_NEAR(page.widthDots, job.paper.x * dots, Tolerance(job)) << "the sheet's width";
    EXPECT_NEAR(page.heightDots, job.paper.y * dots, Tolerance(job)) << "the sheet's height";
  }

  // The same document on the same paper through the PCL XL writer (z410c), painted by its
  // own reader: each shape lands on the PCL 5 sheet where it lands on the PCL XL sheet.
  void ExpectWherePclXlPaintsIt(const std::string& name, const std::vector<uint8_t>& devMode, const Job& job,
                                const PrintedPage& page) {
    if (xlPrinter_.empty()) xlPrinter_ = InstallPrinter("z410c");
    const std::string path = OutputPath(name + ".pxl");
    const printside::SampleOutcome outcome = Print(xlPrinter_, 1, path, devMode);
    ASSERT_TRUE(outcome.printed) << outcome.error;
    const std::string bytes = ReadHostFile(path);
    const size_t stream = bytes.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : bytes.find("\x1B%-12345X", stream);
    ASSERT_NE(trailer, std::string::npos);
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(stream),
                                                                     bytes.begin() + static_cast<ptrdiff_t>(trailer)));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<xltest::PaintedPage> sheets = xltest::Paint(parsed);
    ASSERT_FALSE(sheets.empty());
    const double pcl5Inch = job.printout.dotsPerInch;
    const double xlInch = outcome.resolution;
    const auto expectShape = [&](PaintedElement::Kind kind, xltest::Mark::Kind xlKind, const Rgb& colour,
                                 const char* what) {
      const PaintedElement* painted = Find(page, kind, colour);
      ASSERT_NE(painted, nullptr) << what << " is not painted in PCL 5";
      DotBox xl;
      for (const xltest::Mark& mark : sheets.front().marks) {
        if (!mark.visible || mark.kind != xlKind || mark.red != colour.red || mark.green != colour.green ||
            mark.blue != colour.blue) {
          continue;
        }
        xl.Add(DotBox{mark.left / xlInch * pcl5Inch, mark.top / xlInch * pcl5Inch, mark.right / xlInch * pcl5Inch,
                      mark.bottom / xlInch * pcl5Inch});
      }
      ASSERT_FALSE(xl.Empty()) << what << " is not painted in PCL XL";
      ExpectBox(painted->box, xl, Tolerance(job), std::string(what) + " (against PCL XL)");
    };
    expectShape(PaintedElement::Kind::kFill, xltest::Mark::Kind::kFill, Colour(Doc::kFilledRectangleColour),
                "the filled rectangle");
    expectShape(PaintedElement::Kind::kFill, xltest::Mark::Kind::kFill, Colour(Doc::kPolygonColour), "the polygon");
    expectShape(PaintedElement::Kind::kStroke, xltest::Mark::Kind::kStroke, Colour(Doc::kStrokedRectangleColour),
                "the stroked rectangle");
  }

  // One page on each sheet, at the printable area's corner, full size: every page of the
  // document the same but for its page number, on a sheet the paper's size. A standard
  // paper is printed on the printer's own logical page: the job defines none.
  void ExpectPages(const std::string& name, int32_t pages, const std::vector<uint8_t>& devMode, int expectedPaper,
                   int expectedOrientation) {
    const Job job = PrintAndInterpret(name, pages, devMode);
    EXPECT_EQ(job.logicalPageDefinitions, 0) << "a standard paper keeps the printer's logical page";
    ASSERT_EQ(job.printout.pages.size(), static_cast<size_t>(pages));
    for (int32_t number = 1; number <= pages; ++number) {
      SCOPED_TRACE("page " + std::to_string(number));
      const PrintedPage& page = job.printout.pages[static_cast<size_t>(number - 1)];
      EXPECT_EQ(page.paperCode, expectedPaper);
      EXPECT_EQ(page.orientation, expectedOrientation);
      ExpectPaperSize(job, page);
      ExpectPage(job, page, Placement{job.origin.x, job.origin.y, 1}, number, pages);
    }
    ExpectWherePclXlPaintsIt(name, devMode, job, job.printout.pages.front());
  }

  std::u16string printer_;
  std::u16string xlPrinter_;
  bool grey_ = false;  // the job prints its colours as greys
};

// Paper size commands of the printer's language.
constexpr int kCustomCommand = 101;
constexpr int kLetterCommand = 2;
constexpr int kLegalCommand = 3;
constexpr int kA5Command = 25;
constexpr int kA4Command = 26;
// The public DEVMODE's number of A5.
constexpr int16_t kDevModeA5 = 11;

TEST_F(Pcl5SamplePagesTest, PortraitLetterShowsEveryElementWhereTheDocumentDrewItOnEveryPage) {
  ExpectPages("letter", 2, {}, kLetterCommand, 0);
}

TEST_F(Pcl5SamplePagesTest, PortraitA4ShowsEveryElementWhereTheDocumentDrewIt) {
  ExpectPages("a4", 1, DevMode(DMPAPER_A4, DMORIENT_PORTRAIT), kA4Command, 0);
}

TEST_F(Pcl5SamplePagesTest, PortraitA5AndLegalShowEveryElementWhereTheDocumentDrewIt) {
  ExpectPages("a5", 1, DevMode(kDevModeA5, DMORIENT_PORTRAIT), kA5Command, 0);
  ExpectPages("legal", 1, DevMode(DMPAPER_LEGAL, DMORIENT_PORTRAIT), kLegalCommand, 0);
}

// Printed in grey: the text and the shapes where the document drew them (the image and
// the greys themselves are left to the grey printing's own tests).
TEST_F(Pcl5SamplePagesTest, GreyPlacesTheTextAndShapesWhereTheDocumentDrewThem) {
  grey_ = true;
  const Job job = PrintAndInterpret("grey", 1, DevModeWith(Printer(), {{attr::kPrintColorAsGray, 1}}));
  EXPECT_EQ(job.logicalPageDefinitions, 0) << "a standard paper keeps the printer's logical page";
  ASSERT_EQ(job.printout.pages.size(), 1u);
  ExpectPaperSize(job, job.printout.pages.front());
  ExpectPage(job, job.printout.pages.front(), Placement{job.origin.x, job.origin.y, 1}, 1, 1);
}

// A custom size is sent with its dimensions: the sheet is the paper, and the document
// lies on the printable area the model's custom-size margins leave, as in PCL XL.
TEST_F(Pcl5SamplePagesTest, CustomSizeShowsEveryElementWhereTheDocumentDrewItOnASheetOfItsSize) {
  const std::vector<uint8_t> devMode = CustomDevMode(2000, 2500);
  const Job job = PrintAndInterpret("custom", 1, devMode);
  ASSERT_EQ(job.printout.pages.size(), 1u);
  const PrintedPage& page = job.printout.pages.front();
  EXPECT_EQ(page.paperCode, kCustomCommand);
  // 200 by 250 mm, as the driver gave the document.
  EXPECT_NEAR(job.paper.x * 25.4 / job.resolution, 200, 0.1);
  EXPECT_NEAR(job.paper.y * 25.4 / job.resolution, 250, 0.1);
  EXPECT_GT(job.origin.x, 0) << "the model's custom-size margins";
  ExpectPaperSize(job, page);
  ExpectPage(job, page, Placement{job.origin.x, job.origin.y, 1}, 1, 1);
  ExpectWherePclXlPaintsIt("custom", devMode, job, page);
}

TEST_F(Pcl5SamplePagesTest, LandscapeShowsEveryElementWhereTheDocumentDrewIt) {
  ExpectPages("landscape", 1, DevMode(DMPAPER_LETTER, DMORIENT_LANDSCAPE), kLetterCommand, 1);
}

// Two pages on one sheet: each page's elements, text included, where one placement of
// the page on the sheet puts them, the two pages side by side and reduced.
TEST_F(Pcl5SamplePagesTest, TwoUpPlacesEveryElementOfEachPageInItsHalfOfTheSheet) {
  const Job job = PrintAndInterpret("2up", 2, DevModeWith(Printer(), {{attr::kNUpChoice, 2}}));
  EXPECT_EQ(job.logicalPageDefinitions, 0) << "a standard paper keeps the printer's logical page";
  ASSERT_EQ(job.printout.pages.size(), 1u);
  const PrintedPage& sheet = job.printout.pages.front();
  // The sheet is the paper turned a quarter.
  const double paperDots = job.printout.dotsPerInch / job.resolution;
  EXPECT_NEAR(sheet.widthDots, job.paper.y * paperDots, Tolerance(job)) << "the sheet's width";
  EXPECT_NEAR(sheet.heightDots, job.paper.x * paperDots, Tolerance(job)) << "the sheet's height";
  const printside::SampleLayout layout = job.Layout();
  const double dots = job.printout.dotsPerInch / job.resolution;
  std::vector<Placement> placements;
  for (const PaintedElement& element : sheet.elements) {
    if (element.kind != PaintedElement::Kind::kFill || element.colour != Colour(Doc::kFilledRectangleColour)) continue;
    // The filled rectangle gives the page's placement; every other element must agree.
    const GRect& r = layout.filledRectangle;
    const double scale = (element.box.right - element.box.left) / dots / (r.right - r.left);
    placements.push_back({element.box.left / dots - r.left * scale, element.box.top / dots - r.top * scale, scale});
  }
  ASSERT_EQ(placements.size(), 2u) << "one filled rectangle per page";
  for (const Placement& placement : placements) {
    EXPECT_GT(placement.scale, 0.5);
    EXPECT_LT(placement.scale, 0.8);
  }
  EXPECT_GT(std::abs(placements[1].offsetX - placements[0].offsetX), sheet.widthDots / dots / 3)
      << "the pages lie side by side";
  // Each page's elements, checked on a sheet of the page's own elements only.
  for (size_t p = 0; p < placements.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const double half = sheet.widthDots / 2;
    PrintedPage part;
    for (const PaintedElement& element : sheet.elements) {
      const bool left = element.box.left < half;
      if (left == (placements[p].offsetX * dots < half)) part.elements.push_back(element);
    }
    ExpectPage(job, part, placements[p], static_cast<int32_t>(p + 1), 2);
  }
}

}  // namespace pcl5pages
}  // namespace printsidetest
