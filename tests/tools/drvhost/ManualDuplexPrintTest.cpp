// drvhost print on the manual-duplex test printer, the job read back side by side: the
// two passes a user prints by hand (the first turned for a long-edge binding, a blank back
// for an odd side count), the break between them, and the PJL header that tells the printer
// manual duplex is under way. A printer whose model has no writer prints nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/spooler/DevMode.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "writers/pclxl/XLReader.h"

namespace fs = std::filesystem;

namespace manualduplexprint {

constexpr char kJobUel[] = "\x1B%-12345X";
constexpr uint16_t kOrientationAttribute = 0x28;
constexpr uint16_t kTextDataAttribute = 0xAB;
// PCL XL's orientations turned halfway: reverse portrait and reverse landscape.
constexpr double kReversePortrait = 2;
constexpr double kReverseLandscape = 3;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool BuiltForPrinting() {
  const fs::path modules(::test::ModuleDir());
  const fs::path models(::test::TestModelDir());
  return fs::exists(modules / "Z410UI.DLL") && fs::exists(modules / "Z410JOB.DLL") &&
         fs::exists(models / "z410md.gpd") && fs::exists(models / "z410bare.gpd");
}

// "Page 3 of 5" -> 3; 0 for any other text.
int PageNumberOf(const std::u16string& text) {
  const std::string narrow(text.begin(), text.end());
  int page = 0;
  int pages = 0;
  char rest = 0;
  return std::sscanf(narrow.c_str(), "Page %d of %d%c", &page, &pages, &rest) == 2 ? page : 0;
}

// The sides of a PCL XL job in the order printed, one word a side: the numbers of the
// pages on it joined by "+" ("blank" for none), "^" after a side turned halfway; "|" for
// the writer's break between the passes (its comment between two sides).
std::string SidesOf(const std::string& job) {
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t end = stream == std::string::npos ? stream : job.find(kJobUel, stream);
  if (end == std::string::npos) return "no PCL XL stream";
  const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                   job.begin() + static_cast<ptrdiff_t>(end)));
  if (!parsed.ok()) return "unreadable: " + parsed.error;
  struct Side {
    std::string pages;  // "1+2"
    bool turned = false;
  } side;
  std::string sides;
  bool inPage = false;
  bool pageSeen = false;
  auto add = [&sides](const std::string& word) { sides += (sides.empty() ? "" : " ") + word; };
  for (const xltest::Operation& operation : parsed.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "BeginPage") {
      inPage = pageSeen = true;
      const double orientation = operation.Number(kOrientationAttribute);
      side = Side{"", orientation == kReversePortrait || orientation == kReverseLandscape};
    } else if (name == "Text" && inPage) {
      std::u16string text;
      if (const xltest::Attribute* data = operation.Find(kTextDataAttribute)) {
        for (const double code : data->value.numbers) text.push_back(static_cast<char16_t>(code));
      }
      if (const int page = PageNumberOf(text); page != 0) {
        side.pages += (side.pages.empty() ? "" : "+") + std::to_string(page);
      }
    } else if (name == "EndPage") {
      inPage = false;
      add((side.pages.empty() ? "blank" : side.pages) + (side.turned ? "^" : ""));
    } else if (name == "Comment" && pageSeen && !inPage) {
      add("|");
    }
  }
  return sides;
}

// The PJL lines ahead of the page description.
std::string HeaderOf(const std::string& job) { return job.substr(0, job.find(") KZ-PCL XL;")); }

// A machine with the manual-duplex printer "Duplex" (model z410md: manual duplex, no
// duplexing unit, every document two-sided on the long edge and 2-up) and the printer
// "Bare" of a model without a page-description writer; installed once, each test works on
// a copy.
class ManualDuplexPrintTest : public ::testing::Test {
 protected:
  struct PrintRun {
    int status = -1;
    std::string out;
    std::string errors;
    std::string job;
  };

  static void SetUpTestSuite() {
    installed_ = fs::temp_directory_path() / ("drvhost-mdx-test-" + std::to_string(::getpid()));
    fs::remove_all(installed_);
    if (!BuiltForPrinting()) return;
    const std::string host = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(installed_.string()) +
                             " --models " + Quoted(::test::TestModelDir()) + " ";
    installedOk_ = std::system((host + "install --model z410md --name Duplex >/dev/null 2>&1").c_str()) == 0 &&
                   std::system((host + "install --model z410bare --name Bare >/dev/null 2>&1").c_str()) == 0;
  }
  static void TearDownTestSuite() { ::test::RemoveTestFolder(installed_); }

  void SetUp() override {
    if (!BuiltForPrinting()) GTEST_SKIP() << "the modules or the test models are not built";
    ASSERT_TRUE(installedOk_) << "drvhost install failed";
    work_ = ::test::FreshTestFolder("drvhost-mdx");
    fs::copy(installed_, work_ / "state", fs::copy_options::recursive);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

  PrintRun Run(const std::string& arguments) const {
    const fs::path out = work_ / "out.txt";
    const fs::path errors = work_ / "errors.txt";
    const std::string command = Quoted(::test::DrvhostProgram()) + " --json --state " +
                                Quoted((work_ / "state").string()) + " " + arguments + " >" + Quoted(out.string()) +
                                " 2>" + Quoted(errors.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ::test::ReadHostFileText(out),
            ::test::ReadHostFileText(errors), ""};
  }

  // Prints `pages` pages on the printer, with the DEVMODE file when one is named.
  PrintRun Print(const std::string& printer, int pages, const std::string& devMode = "") const {
    const fs::path job = work_ / "job.pxl";
    fs::remove(job);
    PrintRun run = Run("print " + Quoted(printer) + " --pages " + std::to_string(pages) +
                       (devMode.empty() ? "" : " --devmode " + Quoted(devMode)) + " --out " + Quoted(job.string()));
    run.job = ::test::ReadHostFileText(job);
    return run;
  }

  // The DEVMODE the document sheet of "Duplex" gives after the script, as a file.
  std::string SheetDevMode(const std::string& script) const {
    const fs::path scriptFile = work_ / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path devMode = work_ / "sheet.devmode";
    const PrintRun sheet =
        Run("sheet Duplex --script " + Quoted(scriptFile.string()) + " --out " + Quoted(devMode.string()));
    EXPECT_EQ(sheet.status, 0) << sheet.out << sheet.errors;
    return devMode.string();
  }

  fs::path work_;
  static inline fs::path installed_;
  static inline bool installedOk_ = false;
};

// The printer's own settings print 2-up on the long edge: a sheet side holds two pages,
// and a landscape sheet of portrait pages turns on its short edge, so no side is turned.
// Five pages make three sides and a blank back: the first pass prints the odd sides first
// to last, the second the even ones last to first, after the writer's break; the header
// tells the printer to hold the second pass and not to print both sides itself.
TEST_F(ManualDuplexPrintTest, FivePagesTwoUpPrintInTwoPassesWithABlankBack) {
  const PrintRun run = Print("Duplex", 5);
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_EQ(SidesOf(run.job), "1+2 5 | blank 3+4");
  const std::string header = HeaderOf(run.job);
  EXPECT_NE(header.find("@PJL SET MANUALDUPLEX=ON\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << header;
}

// One page a side, bound on the long edge (as the user sets it on the Finishing page): the
// first pass prints the odd pages turned halfway, so that their backs come out upright
// once the stack is put back; the second prints a blank back, 4 and 2. A one-page
// document prints its page alone and upright: no blank, no break, and the printer is not
// told to hold a second pass.
TEST_F(ManualDuplexPrintTest, OnePageASideLongEdgeTurnsTheFirstPass) {
  const std::string devMode = SheetDevMode("page Finishing\nspin 3016 -1\nok\n");
  const struct {
    int pages;
    std::string sides;
    bool holdsSecondPass;
  } cases[] = {
      {5, "1^ 3^ 5^ | blank 4 2", true},
      {3, "1^ 3^ | blank 2", true},
      {1, "1", false},
  };
  for (const auto& c : cases) {
    const PrintRun run = Print("Duplex", c.pages, devMode);
    ASSERT_EQ(run.status, 0) << c.pages << run.out << run.errors;
    EXPECT_EQ(SidesOf(run.job), c.sides) << c.pages << " pages";
    const std::string header = HeaderOf(run.job);
    EXPECT_EQ(header.find("@PJL SET MANUALDUPLEX=ON\r\n") != std::string::npos, c.holdsSecondPass) << header;
    EXPECT_NE(header.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << header;
  }
}

// An application takes the driver's one-sided DEVMODE and asks for two sides in its public
// part: the merge takes it (the printer prints both sides by hand), and the binding it
// names decides the turn. Without the request the pages print one-sided, in order.
TEST_F(ManualDuplexPrintTest, AnApplicationsDuplexRequestIsMergedAndPrintedByHand) {
  const std::string oneSided = SheetDevMode("page Finishing\nspin 3016 -1\ncheck 3011 off\nok\n");
  const struct {
    int16_t duplex;  // 0: the DEVMODE as the sheet made it
    std::string sides;
  } cases[] = {
      {0, "1 2 3 4 5"},
      {DMDUP_VERTICAL, "1^ 3^ 5^ | blank 4 2"},
      {DMDUP_HORIZONTAL, "1 3 5 | blank 4 2"},
  };
  for (const auto& c : cases) {
    std::string bytes = ::test::ReadHostFileText(oneSided);
    if (c.duplex != 0) {
      DWORD fields = 0;
      std::memcpy(&fields, bytes.data() + offsetof(DEVMODEW, dmFields), sizeof fields);
      fields |= DM_DUPLEX;
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmDuplex), &c.duplex, sizeof c.duplex);
    }
    const fs::path devMode = work_ / ("application-" + std::to_string(c.duplex) + ".devmode");
    std::ofstream(devMode, std::ios::binary) << bytes;
    const PrintRun run = Print("Duplex", 5, devMode.string());
    ASSERT_EQ(run.status, 0) << c.duplex << run.out << run.errors;
    EXPECT_EQ(SidesOf(run.job), c.sides) << "dmDuplex " << c.duplex;
    EXPECT_EQ(HeaderOf(run.job).find("@PJL SET MANUALDUPLEX=ON\r\n") != std::string::npos, c.duplex != 0)
        << HeaderOf(run.job);
  }
}

// A printer whose model has no page-description writer would end a job as a success with
// nothing but its PJL frame: the print is refused, says why, and leaves no file.
TEST_F(ManualDuplexPrintTest, APrinterWithoutAWriterRefusesTheJob) {
  const PrintRun run = Print("Bare", 2);
  EXPECT_EQ(run.status, 1) << run.out;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  const std::string failure = report.contains("failure") ? report["failure"].dump() : "no failure";
  EXPECT_NE(failure.find("printing the sample document"), std::string::npos) << failure;
  EXPECT_NE(failure.find("has no page-description writer"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(work_ / "job.pxl"));
}

}  // namespace manualduplexprint
