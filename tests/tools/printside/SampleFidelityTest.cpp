// The printed page is the document: the sample document printed through each writer and
// read back by a reader that shares no code with the writer (Ghostscript renders the
// PostScript job; the PCL XL reader follows the page transform, cursor, raster operation
// and brush as an interpreter does and locates what each operation paints). Every
// element the document drew is found where it put it on the paper, within 1/100 inch, in
// its colour, and the writers agree with each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PrintSideFixture.h"
#include "SampleElements.h"
#include "model/attributes/AttributeIds.h"
#include "platform/spooler/DevMode.h"
#include "printside/SampleDocument.h"
#include "writers/pclxl/XLPainter.h"
#include "writers/pclxl/XLReader.h"
#include "writers/postscript/Ghostscript.h"

namespace printsidetest {
namespace fidelity {

using printside::SampleDocument;

constexpr int kRenderDpi = 300;
constexpr double kInchesPerTolerance = 100;  // 1/100 inch
constexpr int kColourTolerance = 12;
constexpr int kWhite = 250;

// A page set-up of the check: the public DEVMODE's orientation and paper.
struct PageSetup {
  const char* name;
  int16_t orientation;
  int16_t paper;
};

const PageSetup kSetups[] = {
    {"portrait-letter", DMORIENT_PORTRAIT, DMPAPER_LETTER},
    {"landscape-letter", DMORIENT_LANDSCAPE, DMPAPER_LETTER},
    {"portrait-a4", DMORIENT_PORTRAIT, DMPAPER_A4},
};

std::vector<uint8_t> PublicDevMode(const std::u16string& printer, const PageSetup& setup) {
  DEVMODEW devMode{};
  std::copy(printer.begin(), printer.end(), devMode.dmDeviceName);
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  devMode.dmOrientation = setup.orientation;
  devMode.dmPaperSize = setup.paper;
  std::vector<uint8_t> bytes(sizeof(DEVMODEW));
  std::memcpy(bytes.data(), &devMode, sizeof(DEVMODEW));
  return bytes;
}

// What one writer's job shows of each element of a page, by element name.
using Findings = std::map<std::string, std::optional<FoundElement>>;

// The ink of a rendered page inside a box of job dots (only of one colour, when given): the
// box of the pixels that are not white, in job dots, and their colour (an image's: its top
// left pixel's).
std::optional<FoundElement> InkIn(const pstest::Page& page, const Box& window, double pixelsPerDot, bool image,
                                  std::optional<Rgb> only = std::nullopt) {
  const int left = std::max(0, static_cast<int>(window.left * pixelsPerDot));
  const int top = std::max(0, static_cast<int>(window.top * pixelsPerDot));
  const int right = std::min(page.width, static_cast<int>(window.right * pixelsPerDot) + 1);
  const int bottom = std::min(page.height, static_cast<int>(window.bottom * pixelsPerDot) + 1);
  int inkLeft = right, inkTop = bottom, inkRight = left - 1, inkBottom = top - 1;
  long sums[3] = {0, 0, 0};
  long count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::vector<int> rgb = page.RgbAt(x, y);
      if (rgb[0] >= kWhite && rgb[1] >= kWhite && rgb[2] >= kWhite) continue;
      if (only && !only->Near({rgb[0], rgb[1], rgb[2]}, kColourTolerance)) continue;
      inkLeft = std::min(inkLeft, x);
      inkTop = std::min(inkTop, y);
      inkRight = std::max(inkRight, x);
      inkBottom = std::max(inkBottom, y);
      for (int c = 0; c < 3; ++c) sums[c] += rgb[static_cast<size_t>(c)];
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  FoundElement found;
  found.box = {inkLeft / pixelsPerDot, inkTop / pixelsPerDot, (inkRight + 1) / pixelsPerDot,
               (inkBottom + 1) / pixelsPerDot};
  if (image) {
    const std::vector<int> corner = page.RgbAt(inkLeft + 1, inkTop + 1);
    found.colour = {corner[0], corner[1], corner[2]};
  } else {
    found.colour = {static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
                    static_cast<int>(sums[2] / count)};
  }
  return found;
}

class SampleFidelityTest : public PrintSideTest {
 protected:
  std::map<std::string, std::u16string> printers_;  // installed, by model

  const std::u16string& Printer(const std::string& model) {
    auto installed = printers_.find(model);
    if (installed == printers_.end()) installed = printers_.emplace(model, InstallPrinter(model)).first;
    return installed->second;
  }

  // The job of the sample document on the model's printer with the DEVMODE.
  std::string PrintJob(const std::string& model, const std::string& name, int32_t pages,
                       const std::vector<uint8_t>& devMode, printside::SampleOutcome& outcome) {
    const std::string path = OutputPath(model + "-" + name + ".job");
    outcome = Print(Printer(model), pages, path, devMode);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    return outcome.printed ? ReadHostFile(path) : std::string();
  }

  // The elements of page `page` of `pages` where the placement puts the driver's page.
  static std::vector<SampleElement> Expected(const printside::SampleOutcome& outcome, int32_t page, int32_t pages,
                                             const PagePlacement& placement) {
    const printside::SampleLayout layout(outcome.resolution, outcome.printableExtent);
    return SampleElements(layout, page, pages, placement);
  }

  // Each element's window: its box and 1/40 inch of the page around it (the page's inch, as
  // placed on the sheet), so that a neighbour stays out.
  static Box Window(const SampleElement& element, double dotsPerPageInch) {
    return element.box.Grown(dotsPerPageInch / 40.0);
  }

  // The sheets of a PostScript job as Ghostscript renders them; their pictures are left in
  // fidelity/ beside the test program for a person to look at.
  static std::vector<pstest::Page> RenderPostScript(const std::string& job, const std::string& picture) {
    const size_t program = job.find("%!PS-Adobe");
    EXPECT_NE(program, std::string::npos);
    if (program == std::string::npos) return {};
    const std::string body = pstest::StripTaggedBinary(job.substr(program, job.find("\x1B%-12345X", program) - program));
    const pstest::Rendering rendering = pstest::Render(body, kRenderDpi);
    EXPECT_TRUE(rendering.Clean()) << rendering.messages;
    const std::filesystem::path pictures = std::filesystem::current_path() / "fidelity";
    std::filesystem::create_directories(pictures);
    EXPECT_TRUE(pstest::RenderPictures(body, kRenderDpi / 2, (pictures / picture).string()));
    return rendering.pages;
  }

  static Findings LocateInRendering(const pstest::Page& sheet, const std::vector<SampleElement>& expected,
                                    int16_t resolution, double dotsPerPageInch) {
    Findings findings;
    const double pixelsPerDot = static_cast<double>(kRenderDpi) / resolution;
    for (const SampleElement& element : expected) {
      findings[element.name] =
          InkIn(sheet, Window(element, dotsPerPageInch), pixelsPerDot, element.kind == SampleElement::Kind::kImage);
    }
    return findings;
  }

  // The sheets of a PCL XL job as the painter follows them.
  static std::vector<xltest::PaintedPage> PaintPclXl(const std::string& job) {
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    EXPECT_NE(trailer, std::string::npos);
    if (trailer == std::string::npos) return {};
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return xltest::Paint(parsed);
  }

  // Each element: the visible marks centred in its window, united.
  static Findings LocateInMarks(const xltest::PaintedPage& sheet, const std::vector<SampleElement>& expected,
                                double dotsPerPageInch) {
    Findings findings;
    for (const SampleElement& element : expected) {
      const Box window = Window(element, dotsPerPageInch);
      std::optional<FoundElement> found;
      for (const xltest::Mark& mark : sheet.marks) {
        const Box box{mark.left, mark.top, mark.right, mark.bottom};
        const double x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
        const bool centredInWindow = x >= window.left && x < window.right && y >= window.top && y < window.bottom;
        if (!mark.visible || !centredInWindow) continue;
        const Rgb colour{mark.red, mark.green, mark.blue};
        found = found ? FoundElement{found->box.United(box), found->colour} : FoundElement{box, colour};
      }
      findings[element.name] = found;
    }
    return findings;
  }

  // Both readers against the document, and against each other.
  static void ExpectWritersAsDrawn(const std::vector<SampleElement>& expected, const Findings& postScript,
                                   const Findings& pclXl, double tolerance) {
    ExpectAsDrawn(expected, postScript, tolerance, "PostScript");
    ExpectAsDrawn(expected, pclXl, tolerance, "PCL XL");
    for (const SampleElement& element : expected) {
      const auto& a = postScript.at(element.name);
      const auto& b = pclXl.at(element.name);
      if (a && b) {
        EXPECT_LE(a->box.EdgeDistance(b->box), tolerance) << "the writers disagree on " << element.name;
      }
    }
  }

  static void ExpectAsDrawn(const std::vector<SampleElement>& expected, const Findings& findings, double tolerance,
                            const std::string& writer) {
    for (const SampleElement& element : expected) {
      const auto found = findings.find(element.name);
      const std::string problem =
          CompareElement(element, found == findings.end() ? std::nullopt : found->second, tolerance, kColourTolerance);
      EXPECT_TRUE(problem.empty()) << writer << ": " << problem;
    }
  }
};

TEST_F(SampleFidelityTest, EveryWriterPaintsEachElementWhereTheDocumentPutIt) {
  for (const PageSetup& setup : kSetups) {
    SCOPED_TRACE(setup.name);
    printside::SampleOutcome ps;
    const std::string psJob = PrintJob("z410ps", setup.name, 1, PublicDevMode(Printer("z410ps"), setup), ps);
    printside::SampleOutcome xl;
    const std::string xlJob = PrintJob("z410c", setup.name, 1, PublicDevMode(Printer("z410c"), setup), xl);
    ASSERT_FALSE(psJob.empty() || xlJob.empty());
    ASSERT_GT(ps.resolution, 0);
    EXPECT_EQ(ps.resolution, xl.resolution);
    EXPECT_EQ(ps.paperSize, xl.paperSize);
    EXPECT_EQ(ps.printableOrigin, xl.printableOrigin);
    const PagePlacement placement{1.0 * ps.printableOrigin.x, 1.0 * ps.printableOrigin.y, 1.0};
    const std::vector<SampleElement> expected = Expected(ps, 1, 1, placement);
    ASSERT_EQ(expected.size(), 10u) << "the machine's font files for the document's faces";

    const std::vector<pstest::Page> sheets = RenderPostScript(psJob, std::string("sample-") + setup.name);
    const std::vector<xltest::PaintedPage> painted = PaintPclXl(xlJob);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(painted.size(), 1u);
    ExpectWritersAsDrawn(expected, LocateInRendering(sheets[0], expected, ps.resolution, ps.resolution),
                         LocateInMarks(painted[0], expected, xl.resolution), ps.resolution / kInchesPerTolerance);
  }
}

// Two pages on a sheet: each is the document scaled into its half. Where the sheet puts a
// page (its scale and corner) is taken from its filled rectangle on the PostScript sheet;
// every other element of both pages must then lie where that one placement puts it, in
// both writers.
TEST_F(SampleFidelityTest, OnATwoUpSheetEachPageIsTheWholeDocumentScaledIntoItsHalf) {
  printside::SampleOutcome ps;
  const std::string psJob =
      PrintJob("z410ps", "2-up", 2, DevModeWith(Printer("z410ps"), {{attr::kNUpChoice, 2}}), ps);
  printside::SampleOutcome xl;
  const std::string xlJob = PrintJob("z410c", "2-up", 2, DevModeWith(Printer("z410c"), {{attr::kNUpChoice, 2}}), xl);
  ASSERT_FALSE(psJob.empty() || xlJob.empty());
  const std::vector<pstest::Page> sheets = RenderPostScript(psJob, "sample-2-up");
  const std::vector<xltest::PaintedPage> painted = PaintPclXl(xlJob);
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(painted.size(), 1u);
  const printside::SampleLayout layout(ps.resolution, ps.printableExtent);
  const double pixelsPerDot = static_cast<double>(kRenderDpi) / ps.resolution;
  const double sheetWidth = sheets[0].width / pixelsPerDot;
  const double sheetHeight = sheets[0].height / pixelsPerDot;
  const Rgb fill{SampleDocument::kFilledRectangleColour.red, SampleDocument::kFilledRectangleColour.green,
                 SampleDocument::kFilledRectangleColour.blue};
  for (int32_t page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const Box half{(page - 1) * sheetWidth / 2, 0, page * sheetWidth / 2, sheetHeight};
    const std::optional<FoundElement> rectangle = InkIn(sheets[0], half, pixelsPerDot, false, fill);
    ASSERT_TRUE(rectangle) << "no filled rectangle on the page's half";
    // A first placement from the rectangle alone, then the scale over the longer span from
    // the rectangle's top left to the image's bottom right (a pixel off weighs less there).
    const GRect& drawn = layout.filledRectangle;
    const double roughScale = rectangle->box.Width() / (drawn.right - drawn.left);
    const PagePlacement rough{rectangle->box.left - roughScale * drawn.left,
                              rectangle->box.top - roughScale * drawn.top, roughScale};
    const Box imageWindow = rough.Place(Box{1.0 * layout.image.left, 1.0 * layout.image.top, 1.0 * layout.image.right,
                                            1.0 * layout.image.bottom})
                                .Grown(ps.resolution * roughScale / 40.0);
    const std::optional<FoundElement> image = InkIn(sheets[0], imageWindow, pixelsPerDot, true);
    ASSERT_TRUE(image) << "no image on the page's half";
    const double scaleX = (image->box.right - rectangle->box.left) / (layout.image.right - drawn.left);
    const double scaleY = (image->box.bottom - rectangle->box.top) / (layout.image.bottom - drawn.top);
    EXPECT_NEAR(scaleX, scaleY, 0.005) << "scaled alike both ways";
    const double scale = (scaleX + scaleY) / 2;
    const PagePlacement placement{rectangle->box.left - scale * drawn.left, rectangle->box.top - scale * drawn.top,
                                  scale};
    const std::vector<SampleElement> expected = Expected(ps, page, 2, placement);
    ASSERT_EQ(expected.size(), 10u);
    const double pageInch = ps.resolution * scale;
    ExpectWritersAsDrawn(expected, LocateInRendering(sheets[0], expected, ps.resolution, pageInch),
                         LocateInMarks(painted[0], expected, pageInch), ps.resolution / kInchesPerTolerance);
  }
}

}  // namespace fidelity
}  // namespace printsidetest
