// The sample document on every paper a printer offers: each paper DC_PAPERS lists, in both
// orientations, and the smallest and largest custom sizes DC_MINEXTENT and DC_MAXEXTENT
// allow. Printed through the driver, each page's layout keeps every element inside the
// printable area the driver gave the page (the model's media, with its margins), and apart
// from the others. A custom size's printable area keeps the model's margins, as its
// standard papers do, unless the job prints edge to edge; the printed job shows where the
// title lands.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrintSideFixture.h"
#include "SampleElements.h"
#include "driver/GOSFactory.h"
#include "driver/GPrinterKey.h"
#include "driver/ModelFile.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/Winspool.h"
#include "printside/SampleDocument.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GNTUIDriver.h"
#include "writers/pclxl/XLPainter.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace paperfit {

constexpr DWORD kNone = 0xFFFFFFFF;

// What the printer offers an application, as DrvDeviceCapabilities answers: the paper
// numbers, and the custom size's least and greatest width and length in 1/10 mm.
struct PaperOffer {
  std::vector<uint16_t> papers;
  int16_t smallestWidth = 0, smallestLength = 0;
  int16_t largestWidth = 0, largestLength = 0;
};

// Asks the user-interface driver object of the printer, on the services factory the
// module's entry points run on; the factory is taken down again before anything prints.
PaperOffer AskPaperOffer(const std::u16string& printerName) {
  PaperOffer offer;
  auto* factory = static_cast<GNTOSFactory*>(GOSFactory::Install(std::make_unique<GNTOSFactory>()));
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, &defaults));
  {
    std::unique_ptr<GDriver> made(factory->CreateDriver(GPrinterKey(printer, OLWString(printerName.c_str()), 0)));
    auto* driver = dynamic_cast<GNTUIDriver*>(made.get());
    OLWString path;
    OLCString narrow;
    driver::ModelParts parts;
    std::string why;
    if (driver != nullptr) factory->GetDataFileName(path, driver);
    const bool loaded = driver != nullptr && WideToNarrow(path, narrow) != 0 &&
                        driver::ModelFile::Load(narrow.Data(), parts, why);
    EXPECT_TRUE(loaded) << why;
    if (loaded) {
      driver->SetModel(static_cast<GPeripheral*>(parts.model.release()));
      driver->SetPaperMappings(parts.paperMappings.release());
      driver->SetSourceMappings(parts.sourceMappings.release());
      driver->SetOptionMappings(parts.optionMappings.release());
      const DWORD count = driver->DeviceCapabilities(printer, nullptr, DC_PAPERS, nullptr, nullptr);
      EXPECT_NE(count, kNone);
      if (count != kNone) {
        offer.papers.resize(count);
        (void)driver->DeviceCapabilities(printer, nullptr, DC_PAPERS, offer.papers.data(), nullptr);
      }
      const DWORD smallest = driver->DeviceCapabilities(printer, nullptr, DC_MINEXTENT, nullptr, nullptr);
      const DWORD largest = driver->DeviceCapabilities(printer, nullptr, DC_MAXEXTENT, nullptr, nullptr);
      offer.smallestWidth = static_cast<int16_t>(LOWORD(smallest));
      offer.smallestLength = static_cast<int16_t>(HIWORD(smallest));
      offer.largestWidth = static_cast<int16_t>(LOWORD(largest));
      offer.largestLength = static_cast<int16_t>(HIWORD(largest));
    }
  }
  if (printer != nullptr) ClosePrinter(printer);
  GOSFactory::Install(nullptr);
  return offer;
}

// A page set-up of an application: orientation and a paper number, or a custom size.
struct PageSetup {
  std::string name;
  int16_t orientation = DMORIENT_PORTRAIT;
  int16_t paper = DMPAPER_LETTER;
  int16_t width = 0, length = 0;  // a custom size's, in 1/10 mm (paper DMPAPER_USER)
};

// The DEVMODE's public part set up for the page over `base` (the printer's own DEVMODE
// when empty).
std::vector<uint8_t> WithPage(std::vector<uint8_t> base, const std::u16string& printer, const PageSetup& setup) {
  if (base.size() < sizeof(DEVMODEW)) {
    base.assign(sizeof(DEVMODEW), 0);
    DEVMODEW fresh{};
    std::copy(printer.begin(), printer.end(), fresh.dmDeviceName);
    fresh.dmSpecVersion = 0x0401;
    fresh.dmSize = sizeof(DEVMODEW);
    std::memcpy(base.data(), &fresh, sizeof(DEVMODEW));
  }
  DEVMODEW devMode;
  std::memcpy(&devMode, base.data(), sizeof(DEVMODEW));
  devMode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  devMode.dmOrientation = setup.orientation;
  devMode.dmPaperSize = setup.paper;
  if (setup.paper == DMPAPER_USER) {
    devMode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    devMode.dmPaperWidth = setup.width;
    devMode.dmPaperLength = setup.length;
  }
  std::memcpy(base.data(), &devMode, sizeof(DEVMODEW));
  return base;
}

std::string Describe(const Box& box) {
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ") - (" + std::to_string(box.right) +
         ", " + std::to_string(box.bottom) + ")";
}

// The sample document printed on a page set-up.
class PaperPrintTest : public PrintSideTest {
 protected:
  printside::SampleOutcome PrintOn(const std::u16string& printer, const PageSetup& setup,
                                   const std::vector<uint8_t>& base = {}) {
    const std::string path = OutputPath(setup.name + ".job");
    const printside::SampleOutcome outcome = Print(printer, 1, path, WithPage(base, printer, setup));
    EXPECT_TRUE(outcome.printed) << setup.name << ": " << outcome.error;
    return outcome;
  }
};

class SamplePaperFitTest : public PaperPrintTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Every element of the page's layout inside its printable area, none over another.
  static void ExpectFitted(const printside::SampleOutcome& outcome) {
    ASSERT_GT(outcome.resolution, 0);
    ASSERT_GT(outcome.printableExtent.x, 0);
    ASSERT_GT(outcome.printableExtent.y, 0);
    EXPECT_LE(outcome.printableOrigin.x + outcome.printableExtent.x, outcome.paperSize.x);
    EXPECT_LE(outcome.printableOrigin.y + outcome.printableExtent.y, outcome.paperSize.y);
    const printside::SampleLayout layout(outcome.resolution, outcome.printableExtent);
    const std::vector<SampleElement> elements = SampleElements(layout, 1, 1, PagePlacement{});
    ASSERT_EQ(elements.size(), 10u) << "the machine's font files for the document's faces";
    const Box area{0, 0, 1.0 * outcome.printableExtent.x, 1.0 * outcome.printableExtent.y};
    for (size_t i = 0; i < elements.size(); ++i) {
      const Box& box = elements[i].box;
      EXPECT_TRUE(box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom)
          << elements[i].name << " at " << Describe(box) << " leaves the printable area " << Describe(area);
      for (size_t j = i + 1; j < elements.size(); ++j) {
        EXPECT_FALSE(box.Overlaps(elements[j].box)) << elements[i].name << " overlaps " << elements[j].name;
      }
    }
  }
};

TEST_P(SamplePaperFitTest, EveryElementLiesInsideThePrintableAreaOfEveryPaperOffered) {
  const std::u16string printer = InstallPrinter(GetParam());
  const PaperOffer offer = AskPaperOffer(printer);
  ASSERT_FALSE(offer.papers.empty());
  ASSERT_GT(offer.smallestWidth, 0);
  ASSERT_LT(offer.smallestWidth, offer.largestWidth);
  std::vector<PageSetup> setups;
  for (const int16_t orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
    const std::string turn = orientation == DMORIENT_PORTRAIT ? "portrait" : "landscape";
    for (const uint16_t paper : offer.papers) {
      // The custom size is the two below, at the limits the printer allows.
      if (paper == DMPAPER_USER) continue;
      setups.push_back({turn + "-paper-" + std::to_string(paper), orientation, static_cast<int16_t>(paper)});
    }
    setups.push_back({turn + "-smallest-custom", orientation, DMPAPER_USER, offer.smallestWidth, offer.smallestLength});
    setups.push_back({turn + "-largest-custom", orientation, DMPAPER_USER, offer.largestWidth, offer.largestLength});
  }
  for (const PageSetup& setup : setups) {
    SCOPED_TRACE(setup.name);
    ExpectFitted(PrintOn(printer, setup));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, SamplePaperFitTest, ::testing::Values("z410", "z410c"));

// Margins of a page: left, top, right, bottom, in dots.
struct Margins {
  int left, top, right, bottom;
  bool operator==(const Margins&) const = default;
};

Margins MarginsOf(const printside::SampleOutcome& outcome) {
  return {outcome.printableOrigin.x, outcome.printableOrigin.y,
          outcome.paperSize.x - outcome.printableOrigin.x - outcome.printableExtent.x,
          outcome.paperSize.y - outcome.printableOrigin.y - outcome.printableExtent.y};
}

std::ostream& operator<<(std::ostream& out, const Margins& margins) {
  return out << margins.left << ", " << margins.top << ", " << margins.right << ", " << margins.bottom;
}

class CustomSizeMarginsTest : public PaperPrintTest {
 protected:
  // Where the title's ink lies on the first sheet of a PCL XL job, in dots from the paper's
  // top left.
  static std::optional<Box> TitleOnSheet(const std::string& job) {
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    EXPECT_NE(trailer, std::string::npos);
    if (trailer == std::string::npos) return std::nullopt;
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<xltest::PaintedPage> sheets = xltest::Paint(parsed);
    if (sheets.empty()) return std::nullopt;
    const Rgb title{printside::SampleDocument::kTitleColour.red, printside::SampleDocument::kTitleColour.green,
                    printside::SampleDocument::kTitleColour.blue};
    std::optional<Box> found;
    for (const xltest::Mark& mark : sheets[0].marks) {
      if (!mark.visible || !Rgb{mark.red, mark.green, mark.blue}.Near(title, 12)) continue;
      const Box box{mark.left, mark.top, mark.right, mark.bottom};
      found = found ? found->United(box) : box;
    }
    return found;
  }

  // Where the document puts the title's ink on the sheet when the page's printable area
  // starts `margins` in from the paper's corner.
  static Box TitleDrawn(const printside::SampleOutcome& outcome, const Margins& margins) {
    const printside::SampleLayout layout(outcome.resolution, outcome.printableExtent);
    const PagePlacement placement{1.0 * margins.left, 1.0 * margins.top, 1.0};
    const std::vector<SampleElement> elements = SampleElements(layout, 1, 1, placement);
    EXPECT_FALSE(elements.empty()) << "the machine's font files for the document's faces";
    return elements.empty() ? Box{} : elements.front().box;
  }

  void ExpectTitleLandsInFrom(const printside::SampleOutcome& outcome, const std::string& path,
                              const Margins& margins) {
    const std::optional<Box> title = TitleOnSheet(ReadHostFile(path));
    ASSERT_TRUE(title.has_value()) << "no title on the sheet";
    const Box drawn = TitleDrawn(outcome, margins);
    EXPECT_LE(title->EdgeDistance(drawn), outcome.resolution / 100.0)
        << "the title lies at " << Describe(*title) << ", expected at " << Describe(drawn);
  }
};

// On 200 x 250 mm the printable area has the margins the model's Letter has, and the
// title lands a margin in from the paper's corner; edge to edge, the whole paper is the
// printable area and the title lands from the corner.
TEST_F(CustomSizeMarginsTest, ACustomSizeKeepsTheModelsMarginsUnlessPrintedEdgeToEdge) {
  const std::u16string printer = InstallPrinter("z410c");
  const printside::SampleOutcome letter = PrintOn(printer, {"letter", DMORIENT_PORTRAIT, DMPAPER_LETTER});
  for (const int16_t orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
    const PageSetup custom{orientation == DMORIENT_PORTRAIT ? "custom" : "custom-landscape", orientation,
                           DMPAPER_USER, 2000, 2500};
    SCOPED_TRACE(custom.name);
    const printside::SampleOutcome outcome = PrintOn(printer, custom);
    ASSERT_TRUE(outcome.printed);
    ASSERT_EQ(outcome.resolution, letter.resolution);
    const Margins letterMargins = MarginsOf(letter);
    const Margins expected = orientation == DMORIENT_PORTRAIT
                                 ? letterMargins
                                 : Margins{letterMargins.top, letterMargins.left, letterMargins.bottom,
                                           letterMargins.right};
    EXPECT_EQ(MarginsOf(outcome), expected);
    ExpectTitleLandsInFrom(outcome, OutputPath(custom.name + ".job"), expected);
  }

  const PageSetup edgeToEdge{"custom-edge-to-edge", DMORIENT_PORTRAIT, DMPAPER_USER, 2000, 2500};
  const printside::SampleOutcome whole =
      PrintOn(printer, edgeToEdge, DevModeWith(printer, {{attr::kEdgeToEdge, 1}}));
  ASSERT_TRUE(whole.printed);
  const Margins none{0, 0, 0, 0};
  EXPECT_EQ(MarginsOf(whole), none);
  ExpectTitleLandsInFrom(whole, OutputPath(edgeToEdge.name + ".job"), none);
}

}  // namespace paperfit
}  // namespace printsidetest
