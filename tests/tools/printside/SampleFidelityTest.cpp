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

constexpr int kRenderDpi = 300;
constexpr int kInchesPerTolerance = 100;  // 1/100 inch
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

// The ink of a rendered page inside a box of job dots: the box of the pixels that are not
// white, in job dots, and their colour (an image's: its top left pixel's).
std::optional<FoundElement> InkIn(const pstest::Page& page, const Box& window, double pixelsPerDot, bool image) {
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

  // The job of one page of the sample document on the model's printer with the set-up.
  std::string PrintOnePage(const std::string& model, const PageSetup& setup, printside::SampleOutcome& outcome) {
    auto installed = printers_.find(model);
    if (installed == printers_.end()) installed = printers_.emplace(model, InstallPrinter(model)).first;
    const std::u16string& printer = installed->second;
    const std::string path = OutputPath(model + "-" + setup.name + ".job");
    outcome = Print(printer, 1, path, PublicDevMode(printer, setup));
    EXPECT_TRUE(outcome.printed) << outcome.error;
    return outcome.printed ? ReadHostFile(path) : std::string();
  }

  // The elements of the document's first page where the driver's page puts them.
  static std::vector<SampleElement> Expected(const printside::SampleOutcome& outcome) {
    const printside::SampleLayout layout(outcome.resolution, outcome.printableExtent);
    const PagePlacement placement{1.0 * outcome.printableOrigin.x, 1.0 * outcome.printableOrigin.y, 1.0};
    return SampleElements(layout, 1, 1, placement);
  }

  // Each element's window: its box and 1/20 inch around it, so that a neighbour stays out.
  static Box Window(const SampleElement& element, int16_t resolution) { return element.box.Grown(resolution / 20.0); }

  Findings ReadPostScript(const std::string& job, const std::vector<SampleElement>& expected, int16_t resolution,
                          const std::string& picture) {
    Findings findings;
    const size_t program = job.find("%!PS-Adobe");
    EXPECT_NE(program, std::string::npos);
    if (program == std::string::npos) return findings;
    const std::string body = pstest::StripTaggedBinary(job.substr(program, job.find("\x1B%-12345X", program) - program));
    const pstest::Rendering rendering = pstest::Render(body, kRenderDpi);
    EXPECT_TRUE(rendering.Clean()) << rendering.messages;
    EXPECT_EQ(rendering.pages.size(), 1u);
    const std::filesystem::path pictures = std::filesystem::current_path() / "fidelity";
    std::filesystem::create_directories(pictures);
    EXPECT_TRUE(pstest::RenderPictures(body, kRenderDpi / 2, (pictures / picture).string()));
    if (rendering.pages.empty()) return findings;
    const double pixelsPerDot = static_cast<double>(kRenderDpi) / resolution;
    for (const SampleElement& element : expected) {
      findings[element.name] = InkIn(rendering.pages[0], Window(element, resolution), pixelsPerDot,
                                     element.kind == SampleElement::Kind::kImage);
    }
    return findings;
  }

  Findings ReadPclXl(const std::string& job, const std::vector<SampleElement>& expected, int16_t resolution) {
    Findings findings;
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    EXPECT_NE(trailer, std::string::npos);
    if (trailer == std::string::npos) return findings;
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<xltest::PaintedPage> pages = xltest::Paint(parsed);
    EXPECT_EQ(pages.size(), 1u);
    if (pages.empty()) return findings;
    for (const SampleElement& element : expected) {
      const Box window = Window(element, resolution);
      std::optional<FoundElement> found;
      for (const xltest::Mark& mark : pages[0].marks) {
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
    printside::SampleOutcome psOutcome;
    const std::string psJob = PrintOnePage("z410ps", setup, psOutcome);
    printside::SampleOutcome xlOutcome;
    const std::string xlJob = PrintOnePage("z410c", setup, xlOutcome);
    ASSERT_FALSE(psJob.empty() || xlJob.empty());
    ASSERT_GT(psOutcome.resolution, 0);
    EXPECT_EQ(psOutcome.paperSize, xlOutcome.paperSize);
    EXPECT_EQ(psOutcome.printableOrigin, xlOutcome.printableOrigin);
    const std::vector<SampleElement> expected = Expected(psOutcome);
    ASSERT_EQ(expected.size(), 10u) << "the machine's font files for the document's faces";
    const double tolerance = static_cast<double>(psOutcome.resolution) / kInchesPerTolerance;

    const Findings postScript =
        ReadPostScript(psJob, expected, psOutcome.resolution, std::string("sample-") + setup.name);
    ExpectAsDrawn(expected, postScript, tolerance, "PostScript");
    const Findings pclXl = ReadPclXl(xlJob, expected, xlOutcome.resolution);
    ExpectAsDrawn(expected, pclXl, tolerance, "PCL XL");

    // The writers agree with each other.
    for (const SampleElement& element : expected) {
      const auto& a = postScript.at(element.name);
      const auto& b = pclXl.at(element.name);
      if (a && b) {
        EXPECT_LE(a->box.EdgeDistance(b->box), tolerance) << element.name;
      }
    }
  }
}

}  // namespace fidelity
}  // namespace printsidetest
