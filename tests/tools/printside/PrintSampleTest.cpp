// PrintSample as a caller sees it: the document's settings from a DEVMODE, and every way a
// job can fail said for a person, with nothing left at the output path nor in the spool
// folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "PrintSideFixture.h"
#include "driver/GDriverServer.h"
#include "driver/GOSFactory.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "platform/files/FileFaults.h"
#include "platform/files/HostOutputFile.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/system/World.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintOSFactory.h"
#include "printside/PrintSession.h"
#include "winnt40/GNTOSFactory.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace sampletest {

constexpr uint16_t kPageCopiesAttribute = 0x31;

std::vector<uint8_t> Bytes(const DEVMODEW& devMode, size_t size) {
  std::vector<uint8_t> bytes(size);
  std::memcpy(bytes.data(), &devMode, std::min(size, sizeof(devMode)));
  return bytes;
}

// A DEVMODE of public fields only, as an application that knows no driver sends it. (The
// Z410 models offer no orientation list, so the orientation is not taken.)
DEVMODEW PublicDevMode(const std::u16string& printer) {
  DEVMODEW devMode{};
  std::copy(printer.begin(), printer.end(), devMode.dmDeviceName);
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_ORIENTATION | DM_COPIES;
  devMode.dmOrientation = DMORIENT_LANDSCAPE;
  devMode.dmCopies = 2;
  return devMode;
}

// The PCL XL stream of a printed job: from the stream header to the job's closing escape;
// empty when the job has no whole stream.
std::vector<uint8_t> XlStreamOf(const std::string& job) {
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
  if (trailer == std::string::npos) return {};
  return std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream), job.begin() + static_cast<ptrdiff_t>(trailer));
}

class PrintSampleTest : public PrintSideTest {
 protected:
  // Nothing of a failed job is left: no file at the path (nor its temporary) and no spool
  // file.
  void ExpectNothingLeft(const std::string& path) {
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), missing)) {
      EXPECT_FALSE(plat::HostOutputFile::IsTemporaryOf(entry.path(), path)) << entry.path();
    }
    EXPECT_TRUE(SpoolFolderEntries().empty());
  }

  // The BeginPage operations of the PCL XL job printed with the public DEVMODE's orientation
  // and paper.
  std::vector<xltest::Operation> PagesPrintedWith(const std::u16string& printer, int16_t orientation, int16_t paper) {
    DEVMODEW devMode = PublicDevMode(printer);
    devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    devMode.dmOrientation = orientation;
    devMode.dmPaperSize = paper;
    const std::string path = OutputPath("oriented.pxl");
    const printside::SampleOutcome outcome = Print(printer, 2, path, Bytes(devMode, sizeof(DEVMODEW)));
    EXPECT_TRUE(outcome.printed) << outcome.error;
    const std::string job = ReadHostFile(path);
    const std::vector<uint8_t> xl = XlStreamOf(job);
    if (xl.empty()) return {};
    const xltest::Parsed parsed = xltest::Parse(xl);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::vector<xltest::Operation> pages;
    for (const xltest::Operation& operation : parsed.operations) {
      if (xltest::OperatorName(operation.op) == "BeginPage") pages.push_back(operation);
    }
    return pages;
  }
};

TEST_F(PrintSampleTest, TheCopiesComeFromTheDevModeMergedOverThePrinters) {
  const std::u16string printer = InstallPrinter("z410c");
  const std::string path = OutputPath("landscape.pxl");
  const printside::SampleOutcome outcome =
      Print(printer, 2, path, Bytes(PublicDevMode(printer), sizeof(DEVMODEW)));
  ASSERT_TRUE(outcome.printed) << outcome.error;
  const std::string job = ReadHostFile(path);
  const std::vector<uint8_t> xl = XlStreamOf(job);
  ASSERT_FALSE(xl.empty());
  const xltest::Parsed parsed = xltest::Parse(xl);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // The printer's settings collate and it has no collation unit: the two copies are two
  // whole sets of the two pages, each printed once.
  int pages = 0;
  for (const xltest::Operation& operation : parsed.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") ++pages;
    if (name == "EndPage") {
      EXPECT_EQ(operation.Number(kPageCopiesAttribute), 1);
    }
  }
  EXPECT_EQ(pages, 2 * 2);
}

// Collated copies on a printer without a collation unit: every set prints every page, the
// sets after the first byte for byte alike, and the sets read the pages' spool files rather
// than a file a page and set: while the job runs the spool folder never holds more page
// files than the document has pages.
TEST_F(PrintSampleTest, CollatedSetsPrintAlikeFromOneSpoolFileAPage) {
  const std::u16string printer = InstallPrinter("z410c");
  constexpr int kPages = 3;
  constexpr int kSets = 6;
  size_t mostPageFiles = 0;
  plat::Current<plat::FileFaults>().BeforeOpen([&](std::u16string_view, std::string_view) {
    const std::vector<std::string> entries = SpoolFolderEntries();
    mostPageFiles = std::max<size_t>(mostPageFiles, std::count_if(entries.begin(), entries.end(), [](const std::string& name) {
                                       return name.ends_with(".tmp");
                                     }));
  });
  DEVMODEW devMode = PublicDevMode(printer);
  devMode.dmFields = DM_COPIES | DM_COLLATE;
  devMode.dmCopies = kSets;
  devMode.dmCollate = DMCOLLATE_TRUE;
  const std::string path = OutputPath("collated.pxl");
  const printside::SampleOutcome outcome = Print(printer, kPages, path, Bytes(devMode, sizeof(DEVMODEW)));
  plat::Current<plat::FileFaults>().BeforeOpen({});
  ASSERT_TRUE(outcome.printed) << outcome.error;
  EXPECT_GT(mostPageFiles, 0u);
  EXPECT_LE(mostPageFiles, static_cast<size_t>(kPages));

  const std::string job = ReadHostFile(path);
  const std::vector<uint8_t> xl = XlStreamOf(job);
  ASSERT_FALSE(xl.empty());
  const xltest::Parsed parsed = xltest::Parse(xl);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Where each set ends: after the operator that ends its last page.
  std::vector<size_t> setEnds;
  int pages = 0;
  for (const xltest::Operation& operation : parsed.operations) {
    if (xltest::OperatorName(operation.op) == "EndPage" && ++pages % kPages == 0) setEnds.push_back(operation.offset + 1);
  }
  ASSERT_EQ(setEnds.size(), static_cast<size_t>(kSets));
  const std::string_view stream(reinterpret_cast<const char*>(xl.data()), xl.size());
  const std::string_view second = stream.substr(setEnds[0], setEnds[1] - setEnds[0]);
  for (size_t set = 2; set < setEnds.size(); ++set) {
    EXPECT_EQ(stream.substr(setEnds[set - 1], setEnds[set] - setEnds[set - 1]), second) << "set " << set + 1;
  }
}

constexpr uint16_t kOrientationAttribute = 0x28;
constexpr uint16_t kMediaSizeAttribute = 0x25;

TEST_F(PrintSampleTest, EveryPageTakesTheDevModesOrientation) {
  const std::u16string printer = InstallPrinter("z410c");
  for (const auto& [orientation, pageOrientation] : {std::pair<int16_t, double>{DMORIENT_PORTRAIT, 0},
                                                     std::pair<int16_t, double>{DMORIENT_LANDSCAPE, 1}}) {
    SCOPED_TRACE(orientation);
    const std::vector<xltest::Operation> pages = PagesPrintedWith(printer, orientation, DMPAPER_LETTER);
    ASSERT_EQ(pages.size(), 2u);
    for (const xltest::Operation& page : pages) EXPECT_EQ(page.Number(kOrientationAttribute), pageOrientation);
  }
}

// The printer picks each page's paper by its PJL paper name.
TEST_F(PrintSampleTest, EveryPageNamesItsPaper) {
  const std::u16string printer = InstallPrinter("z410c");
  for (const auto& [paper, name] : {std::pair<int16_t, std::string>{DMPAPER_LETTER, "LETTER"},
                                    std::pair<int16_t, std::string>{DMPAPER_A4, "A4"}}) {
    SCOPED_TRACE(name);
    const std::vector<xltest::Operation> pages = PagesPrintedWith(printer, DMORIENT_PORTRAIT, paper);
    ASSERT_EQ(pages.size(), 2u);
    for (const xltest::Operation& page : pages) {
      const xltest::Attribute* mediaSize = page.Find(kMediaSizeAttribute);
      ASSERT_NE(mediaSize, nullptr);
      EXPECT_EQ(std::string(mediaSize->value.numbers.begin(), mediaSize->value.numbers.end()), name);
    }
  }
}

// The driver's own DEVMODE carries the document's settings in its private part.
TEST_F(PrintSampleTest, TheSettingsInTheDriversOwnDevModeReachTheJob) {
  const std::u16string printer = InstallPrinter("z410c");
  const std::string path = OutputPath("gray.pxl");
  const printside::SampleOutcome outcome =
      Print(printer, 1, path, DevModeWith(printer, {{attr::kPrintColorAsGray, 1}}));
  ASSERT_TRUE(outcome.printed) << outcome.error;
  const std::string job = ReadHostFile(path);
  const std::vector<uint8_t> xl = XlStreamOf(job);
  ASSERT_FALSE(xl.empty());
  const std::string dump = xltest::Dump(xl);
  // Printed as gray: every pen and brush a gray level, none a colour.
  EXPECT_NE(dump.find("GrayLevel="), std::string::npos);
  EXPECT_EQ(dump.find("RGBColor="), std::string::npos) << dump;
}

// The installed options are kept in the printer's data, not in a DEVMODE: a printer with a
// collation unit makes collated copies itself, so every page goes once to the printer.
TEST_F(PrintSampleTest, TheJobTakesThePrintersInstalledOptionsFromItsData) {
  const std::u16string printer = InstallPrinter("z410c");
  {
    // An administrator stores the printer's physical settings with a collation unit.
    const printside::PrintSession session;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &admin, &access));
    printside::PrintJobDriver driver(GPrinterKey(admin, OLWString(printer.c_str()), 0));
    ASSERT_TRUE(GDriverServer::InitialiseDriver(driver));
    ASSERT_NE(driver.TakeDocument(nullptr), 0);
    MPersistentObject* settings = driver.Settings();
    MPersistentObject* kept = settings == nullptr ? nullptr : settings->FindById(attr::kPhysicalSettings);
    ASSERT_NE(kept, nullptr);
    std::unique_ptr<MPersistentObject> physical(kept->DeepCopy());
    AttributeAccess::PutValue(*physical, attr::kCollationUnit, 1);
    EXPECT_TRUE(driver.SaveSettingsObject(*physical));
    ClosePrinter(admin);
  }
  DEVMODEW collated = PublicDevMode(printer);
  collated.dmFields |= DM_COLLATE;
  collated.dmCollate = DMCOLLATE_TRUE;
  const std::string path = OutputPath("collated.pxl");
  const printside::SampleOutcome outcome = Print(printer, 2, path, Bytes(collated, sizeof(DEVMODEW)));
  ASSERT_TRUE(outcome.printed) << outcome.error;
  const std::string job = ReadHostFile(path);
  const std::vector<uint8_t> xl = XlStreamOf(job);
  ASSERT_FALSE(xl.empty());
  const xltest::Parsed parsed = xltest::Parse(xl);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  int pages = 0;
  for (const xltest::Operation& operation : parsed.operations) {
    if (xltest::OperatorName(operation.op) != "EndPage") continue;
    ++pages;
    EXPECT_EQ(operation.Number(kPageCopiesAttribute), 1);
  }
  EXPECT_EQ(pages, 2);
  const std::string header = job.substr(0, job.find(") KZ-PCL XL;"));
  EXPECT_NE(header.find("@PJL SET QTY=2\r\n"), std::string::npos) << header;
}

TEST_F(PrintSampleTest, ARequestThatCannotPrintSaysWhyAndLeavesNothing) {
  const std::u16string printer = InstallPrinter("z410c");
  DEVMODEW overlong = PublicDevMode(printer);
  overlong.dmDriverExtra = 4000;
  struct Case {
    const char* name;
    std::u16string printer;
    std::vector<uint8_t> devMode;
    int32_t pages;
    std::string path;
    const char* error;  // a part of the message
  };
  const std::string path = OutputPath("job.pxl");
  const Case cases[] = {
      {"unknown printer", u"Nowhere", {}, 2, path, "no printer \"Nowhere\""},
      {"DEVMODE too short", printer, std::vector<uint8_t>(40, 0), 2, path, "too short"},
      {"DEVMODE shorter than it says", printer, Bytes(overlong, sizeof(DEVMODEW) + 10), 2, path, "says it holds"},
      {"no pages", printer, {}, 0, path, "at least one page"},
      {"no output path", printer, {}, 2, "", "no output file"},
      {"unwritable output path", printer, {}, 2, OutputPath("missing/job.pxl"), "cannot open"},
      {"model without a writer", InstallPrinter("z410bare"), {}, 2, path, "has no page-description writer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const printside::SampleOutcome outcome = Print(c.printer, c.pages, c.path, c.devMode);
    EXPECT_FALSE(outcome.printed);
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.bytes, 0u);
    if (!c.path.empty()) ExpectNothingLeft(c.path);
    EXPECT_TRUE(HostFolderEntries().empty());
  }
}

TEST_F(PrintSampleTest, AJobWhoseFileFailsHalfWayIsAbortedAndLeavesNothing) {
  const std::u16string printer = InstallPrinter("z410c");
  const std::string path = OutputPath("half.pxl");
  // The job's first writes reach the disk (each page ends with a flush), a later one does not.
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1, 6);
  const printside::SampleOutcome outcome = Print(printer, 8, path);
  EXPECT_FALSE(outcome.printed);
  EXPECT_NE(outcome.error.find("cannot write"), std::string::npos) << outcome.error;
  EXPECT_GT(outcome.pages, 0);
  EXPECT_LT(outcome.pages, 8);
  ExpectNothingLeft(path);
  EXPECT_TRUE(HostFolderEntries().empty());

  // The next job on the printer prints whole.
  const printside::SampleOutcome next = Print(printer, 1, path);
  EXPECT_TRUE(next.printed) << next.error;
}

// What the process had installed stays: a print side's own services are used, another
// driver's services factory is refused (it makes no print-side job drivers).
TEST_F(PrintSampleTest, ThePrintSideUsesWhatTheProcessInstalledAndLeavesIt) {
  const std::u16string printer = InstallPrinter("z410c");
  GOSFactory* own = GOSFactory::Install(std::make_unique<printside::PrintOSFactory>());
  ASSERT_NE(GDriverServer::Create(), nullptr);
  GDriverServer* server = GDriverServer::Instance();
  EXPECT_TRUE(Print(printer, 1, OutputPath("own.pxl")).printed);
  EXPECT_EQ(GOSFactory::Instance(), own);
  EXPECT_EQ(GDriverServer::Instance(), server);
  GDriverServer::Destroy();

  GOSFactory* other = GOSFactory::Install(std::make_unique<GNTOSFactory>());
  const printside::SampleOutcome refused = Print(printer, 1, OutputPath("other.pxl"));
  EXPECT_FALSE(refused.printed);
  EXPECT_NE(refused.error.find("no print-side job drivers"), std::string::npos) << refused.error;
  EXPECT_EQ(GOSFactory::Instance(), other);
  EXPECT_EQ(GDriverServer::Instance(), nullptr);
  GOSFactory::Install(nullptr);
  ExpectNothingLeft(OutputPath("other.pxl"));
}

}  // namespace sampletest
}  // namespace printsidetest
