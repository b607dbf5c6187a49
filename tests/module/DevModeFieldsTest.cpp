// Every public DEVMODE field a printer's capabilities offer, as an application uses it
// through Z410UI.DLL and prints with it through Z410JOB.DLL: DrvDocumentProperties
// (DM_IN_BUFFER | DM_OUT_BUFFER) and DrvConvertDevMode (CDM_CONVERT) take the field and
// give it back unchanged, and the job printed with the merged DEVMODE says it in its PJL
// lines or its page description. On the Z410, the Z410c and the Z410c with the PCL 5 writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ModulePrinterFixture.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "settings/devmode/GDevModeLayout.h"
#include "writers/pcl5/reader/Pcl5Reader.h"
#include "writers/pclxl/XLReader.h"

namespace devmodefields {

using moduletest::Bytes;
using moduletest::Public;
using Layout = GDevModeLayout;
using DocumentPropertiesCall = LONG(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
using ConvertCall = BOOL(LPWSTR, PDEVMODEW, PDEVMODEW, LONG*, DWORD);

constexpr char kJobUel[] = "\x1B%-12345X";
constexpr DWORD kNoAnswer = 0xFFFFFFFF;

// PCL XL attributes read back from a page.
constexpr uint16_t kColorSpaceAttribute = 0x03;
constexpr uint16_t kMediaSizeAttribute = 0x25;
constexpr uint16_t kMediaSourceAttribute = 0x26;
constexpr uint16_t kOrientationAttribute = 0x28;
constexpr uint16_t kCustomMediaSizeAttribute = 0x2F;
constexpr uint16_t kPageCopiesAttribute = 0x31;
constexpr double kRgbColorSpace = 2;
constexpr double kDecipointsPerInch = 720;
constexpr double kTenthsPerInch = 254;

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::string Text(const std::vector<double>& numbers) {
  std::string text;
  for (double number : numbers) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%.2f", text.empty() ? "" : "x", number);
    text += buffer;
  }
  return text;
}

// What a printed job says about its first page and the whole job, whatever its writer.
struct PrintedJob {
  std::string pjl;          // the PJL lines before the page description
  int orientation = -1;     // the writer's orientation code
  std::string paper;        // the paper's name or size as the writer gives it
  double customWidth = 0;   // a custom paper's width and length in inches
  double customLength = 0;
  int source = -1;          // the writer's media source
  int pageCopies = -1;      // the copies the page asks for
  int sides = 0;            // the sides printed (a one-page job printed in sets has more)

  // Copies of the page: those the printer makes of each side times the sides printed.
  int Copies() const { return pageCopies * sides; }
  bool colour = false;      // anything was drawn in colour
  std::string problem;      // why the job could not be read; empty when it was

  bool Says(const std::string& line) const { return pjl.find("@PJL " + line + "\r\n") != std::string::npos; }
  static PrintedJob Failed(std::string why) {
    PrintedJob job;
    job.problem = std::move(why);
    return job;
  }
};

PrintedJob ReadPclXl(const std::string& job) {
  PrintedJob read;
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t end = stream == std::string::npos ? stream : job.find(kJobUel, stream);
  if (end == std::string::npos) return PrintedJob::Failed("no PCL XL stream");
  read.pjl = job.substr(0, stream);
  const xltest::Parsed parsed = xltest::Parse(Bytes(job.begin() + static_cast<ptrdiff_t>(stream),
                                                    job.begin() + static_cast<ptrdiff_t>(end)));
  if (!parsed.ok()) return PrintedJob::Failed(parsed.error);
  bool firstPage = true;
  for (const xltest::Operation& operation : parsed.operations) {
    const std::string name = xltest::OperatorName(operation.op);
    if (name == "SetColorSpace" && operation.Number(kColorSpaceAttribute) == kRgbColorSpace) read.colour = true;
    if (name == "BeginPage") ++read.sides;
    if (name == "BeginPage" && firstPage) {
      read.orientation = static_cast<int>(operation.Number(kOrientationAttribute));
      if (const xltest::Attribute* size = operation.Find(kMediaSizeAttribute)) {
        read.paper = std::string(size->value.numbers.begin(), size->value.numbers.end());
      } else if (const xltest::Attribute* custom = operation.Find(kCustomMediaSizeAttribute)) {
        read.paper = Text(custom->value.numbers);
        if (custom->value.numbers.size() == 2) {
          read.customWidth = custom->value.numbers[0];
          read.customLength = custom->value.numbers[1];
        }
      }
      if (operation.Find(kMediaSourceAttribute) != nullptr) {
        read.source = static_cast<int>(operation.Number(kMediaSourceAttribute));
      }
    }
    if (name == "EndPage" && firstPage) {
      read.pageCopies = static_cast<int>(operation.Number(kPageCopiesAttribute));
      firstPage = false;
    }
  }
  return read;
}

// PCL 5: the first page's set-up between its orientation and its top margin: the source,
// the paper (its size command and the name the model's template writes, or a custom size in
// decipoints), and the copies at the page's end.
PrintedJob ReadPcl5(const std::string& job) {
  const pcl5test::Parsed parsed = pcl5test::Parse(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(job.data()), job.size()));
  if (!parsed.ok()) return PrintedJob::Failed(parsed.error);
  PrintedJob read;
  bool inPage = false;
  bool inSetUp = false;
  double palette[3] = {};  // the red, green and blue of the palette entry being set
  for (const pcl5test::Command& command : parsed.commands) {
    if (command.kind == pcl5test::Command::Kind::kPjl) read.pjl += Text(command.data) + "\r\n";
    // A pen or a palette entry whose red, green and blue differ is a colour.
    if (command.kind == pcl5test::Command::Kind::kVector && command.name == "PC" && command.parameters.size() >= 4) {
      read.colour |= command.Parameter(1) != command.Parameter(2) || command.Parameter(2) != command.Parameter(3);
    }
    if (command.name == "ESC*vA" || command.name == "ESC*vB" || command.name == "ESC*vC") {
      palette[command.name.back() - 'A'] = command.Number();
    }
    if (command.name == "ESC*vI") read.colour |= palette[0] != palette[1] || palette[1] != palette[2];
    if (command.name == "ESC&lO" && read.orientation < 0) {
      read.orientation = static_cast<int>(command.Number());
      inPage = inSetUp = true;
      continue;
    }
    if (!inPage) continue;
    if (command.name == "ESC&lE") inSetUp = false;
    if (inSetUp && command.name == "ESC&lH") read.source = static_cast<int>(command.Number());
    if (inSetUp && (command.name == "ESC&lA" || command.kind == pcl5test::Command::Kind::kText)) {
      read.paper += command.ToString() + " ";
    }
    // A custom size: its width (I) and length (J) in decipoints.
    if (inSetUp && command.name == "ESC&fI") read.customWidth = command.Number() / kDecipointsPerInch;
    if (inSetUp && command.name == "ESC&fJ") read.customLength = command.Number() / kDecipointsPerInch;
    if (command.name == "ESC&lX") ++read.sides;
    if (command.name == "ESC&lX" && read.pageCopies < 0) read.pageCopies = static_cast<int>(command.Number());
  }
  return read;
}

// A printer on one model, Z410UI.DLL and Z410JOB.DLL loaded as a host loads them.
class DevModeFieldsTest : public moduletest::ModulePrinterTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ModulePrinterTest::SetUp();
    Install(GetParam());
  }

 public:
  // Each entry of the capability's list is `perEntry` values.
  template <class Value>
  std::vector<Value> CapabilityList(WORD index, size_t perEntry = 1) {
    const DWORD count = Capability(index);
    if (count == 0 || count == kNoAnswer) return {};
    std::vector<Value> values(count * perEntry);
    (void)Capability(index, values.data());
    return values;
  }
  using ModulePrinterTest::Capability;

 protected:
  Bytes Merged(Bytes input) {
    Bytes output(Layout::kTotalSize);
    std::u16string name = kPrinter;
    EXPECT_EQ(Entry<DocumentPropertiesCall>(ui_, "DrvDocumentProperties")(
                  nullptr, printer_, name.data(), &Public(output), &Public(input), DM_IN_BUFFER | DM_OUT_BUFFER),
              IDOK);
    return output;
  }
  Bytes Converted(Bytes input) {
    Bytes output = DefaultDevMode();
    LONG size = static_cast<LONG>(output.size());
    std::u16string name = kPrinter;
    EXPECT_TRUE(Entry<ConvertCall>(ui_, "DrvConvertDevMode")(name.data(), &Public(input), &Public(output), &size,
                                                             CDM_CONVERT))
        << GetLastError();
    return output;
  }

  PrintedJob Print(const Bytes& devMode) {
    const PrintedFile job = PrintSample(devMode, 1);
    if (!job.printed) return PrintedJob::Failed(job.error);
    return job.writer == "PCL 5" ? ReadPcl5(job.bytes) : ReadPclXl(job.bytes);
  }
};

// One use of public fields: what it writes into the printer's default DEVMODE, the flags of
// the fields it names, and what the job printed with it must say.
struct FieldCase {
  std::string name;
  DWORD fields;
  std::function<void(DEVMODEW&)> set;
  std::function<void(const PrintedJob&)> expectInJob;
};

// The named fields of the result hold what the caller asked for.
void ExpectTaken(const DEVMODEW& asked, const DEVMODEW& result, DWORD fields, const char* call) {
  SCOPED_TRACE(call);
  static constexpr struct {
    DWORD flag;
    const char* name;
    int16_t DEVMODEW::*member;
  } kFields[] = {{DM_ORIENTATION, "dmOrientation", &DEVMODEW::dmOrientation},
                 {DM_PAPERSIZE, "dmPaperSize", &DEVMODEW::dmPaperSize},
                 {DM_PAPERWIDTH, "dmPaperWidth", &DEVMODEW::dmPaperWidth},
                 {DM_PAPERLENGTH, "dmPaperLength", &DEVMODEW::dmPaperLength},
                 {DM_COPIES, "dmCopies", &DEVMODEW::dmCopies},
                 {DM_DEFAULTSOURCE, "dmDefaultSource", &DEVMODEW::dmDefaultSource},
                 {DM_PRINTQUALITY, "dmPrintQuality", &DEVMODEW::dmPrintQuality},
                 {DM_YRESOLUTION, "dmYResolution", &DEVMODEW::dmYResolution},
                 {DM_COLOR, "dmColor", &DEVMODEW::dmColor},
                 {DM_COLLATE, "dmCollate", &DEVMODEW::dmCollate}};
  EXPECT_EQ(result.dmFields & fields, fields);
  for (const auto& field : kFields) {
    if ((fields & field.flag) != 0) {
      EXPECT_EQ(result.*field.member, asked.*field.member) << field.name;
    }
  }
}

std::vector<FieldCase> OfferedFieldCases(DevModeFieldsTest& test, const PrintedJob& plain, int16_t defaultPaper,
                                         std::set<int>& sourcesPrinted) {
  std::vector<FieldCase> cases;
  const auto portraitOrientation = plain.orientation;
  cases.push_back({"landscape", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; },
                   [=](const PrintedJob& job) { EXPECT_NE(job.orientation, portraitOrientation); }});
  cases.push_back({"portrait", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = DMORIENT_PORTRAIT; },
                   [=](const PrintedJob& job) { EXPECT_EQ(job.orientation, portraitOrientation); }});
  cases.push_back({"three copies", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 3; },
                   [](const PrintedJob& job) { EXPECT_EQ(job.Copies(), 3); }});
  if (test.Capability(DC_COLORDEVICE) == 1) {
    cases.push_back({"monochrome", DM_COLOR, [](DEVMODEW& d) { d.dmColor = DMCOLOR_MONOCHROME; },
                     [](const PrintedJob& job) { EXPECT_FALSE(job.colour); }});
    cases.push_back({"colour", DM_COLOR, [](DEVMODEW& d) { d.dmColor = DMCOLOR_COLOR; },
                     [](const PrintedJob& job) { EXPECT_TRUE(job.colour); }});
  }
  // Each paper of the list prints on its own size: never on the default's, unless it has
  // the default's size.
  const std::vector<WORD> papers = test.CapabilityList<WORD>(DC_PAPERS);
  const std::vector<int32_t> sizes = test.CapabilityList<int32_t>(DC_PAPERSIZE, 2);
  const auto sizeOf = [&](int16_t paper) {
    const auto at = std::find(papers.begin(), papers.end(), static_cast<WORD>(paper));
    const size_t i = static_cast<size_t>(at - papers.begin());
    return at == papers.end() ? std::pair<int32_t, int32_t>{} : std::pair{sizes[2 * i], sizes[2 * i + 1]};
  };
  const auto defaultSize = sizeOf(defaultPaper);
  const std::string defaultPrinted = plain.paper;
  for (const WORD paper : papers) {
    if (paper == DMPAPER_USER) continue;
    const bool defaultSized = sizeOf(static_cast<int16_t>(paper)) == defaultSize;
    cases.push_back({"paper " + std::to_string(paper), DM_PAPERSIZE,
                     [=](DEVMODEW& d) { d.dmPaperSize = static_cast<int16_t>(paper); },
                     [=](const PrintedJob& job) {
                       EXPECT_FALSE(job.paper.empty());
                       EXPECT_EQ(job.paper == defaultPrinted, defaultSized) << job.paper;
                     }});
  }
  // A custom size halfway between the smallest and the largest the printer takes.
  if (std::find(papers.begin(), papers.end(), DMPAPER_USER) != papers.end()) {
    const DWORD smallest = test.Capability(DC_MINEXTENT);
    const DWORD largest = test.Capability(DC_MAXEXTENT);
    const auto width = static_cast<int16_t>(((smallest & 0xFFFF) + (largest & 0xFFFF)) / 2);
    const auto length = static_cast<int16_t>(((smallest >> 16) + (largest >> 16)) / 2);
    cases.push_back({"custom size", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH,
                     [=](DEVMODEW& d) {
                       d.dmPaperSize = DMPAPER_USER;
                       d.dmPaperWidth = width;
                       d.dmPaperLength = length;
                     },
                     [=](const PrintedJob& job) {
                       EXPECT_NEAR(job.customWidth, width / kTenthsPerInch, 0.01) << job.paper;
                       EXPECT_NEAR(job.customLength, length / kTenthsPerInch, 0.01) << job.paper;
                     }});
  }
  // Each source of the list feeds the page from a tray of its own.
  for (const WORD bin : test.CapabilityList<WORD>(DC_BINS)) {
    cases.push_back({"source " + std::to_string(bin), DM_DEFAULTSOURCE,
                     [=](DEVMODEW& d) { d.dmDefaultSource = static_cast<int16_t>(bin); },
                     [=, &sourcesPrinted](const PrintedJob& job) {
                       EXPECT_GE(job.source, 0);
                       EXPECT_TRUE(sourcesPrinted.insert(job.source).second) << "another source printed from " << job.source;
                     }});
  }
  const std::vector<int32_t> resolutions = test.CapabilityList<int32_t>(DC_ENUMRESOLUTIONS, 2);
  for (size_t i = 0; i + 1 < resolutions.size(); i += 2) {
    const int32_t x = resolutions[i];
    const int32_t y = resolutions[i + 1];
    cases.push_back({"resolution " + std::to_string(x) + "x" + std::to_string(y), DM_PRINTQUALITY | DM_YRESOLUTION,
                     [=](DEVMODEW& d) {
                       d.dmPrintQuality = static_cast<int16_t>(x);
                       d.dmYResolution = static_cast<int16_t>(y);
                     },
                     [=](const PrintedJob& job) { EXPECT_TRUE(job.Says("SET RESOLUTION=" + std::to_string(x))); }});
  }
  return cases;
}

TEST_P(DevModeFieldsTest, EveryOfferedFieldIsTakenGivenBackAndPrinted) {
  const Bytes defaults = DefaultDevMode();
  const PrintedJob plain = Print(defaults);
  ASSERT_TRUE(plain.problem.empty()) << plain.problem;
  std::set<int> sourcesPrinted;
  for (const FieldCase& c : OfferedFieldCases(*this, plain, Public(defaults).dmPaperSize, sourcesPrinted)) {
    SCOPED_TRACE(c.name);
    Bytes asked = defaults;
    c.set(Public(asked));
    Public(asked).dmFields |= c.fields;
    const Bytes merged = Merged(asked);
    const Bytes converted = Converted(asked);
    ExpectTaken(Public(asked), Public(merged), c.fields, "DrvDocumentProperties");
    ExpectTaken(Public(asked), Public(converted), c.fields, "DrvConvertDevMode");
    // Nothing else of the public part changed.
    for (const Bytes* result : {&merged, &converted}) {
      EXPECT_EQ(std::memcmp(result->data(), asked.data(), Layout::kPublicSize), 0)
          << "fields " << std::hex << Public(*result).dmFields << " asked " << Public(asked).dmFields;
    }
    const PrintedJob job = Print(merged);
    ASSERT_TRUE(job.problem.empty()) << job.problem;
    c.expectInJob(job);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, DevModeFieldsTest, ::testing::Values("z410", "z410c", "z410pcl5"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The order a PCL XL job prints its pages in (xltest::SheetOrder).
std::string SheetOrder(const std::string& job) {
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t end = stream == std::string::npos ? stream : job.find(kJobUel, stream);
  if (end == std::string::npos) return "no PCL XL stream";
  const xltest::Parsed parsed = xltest::Parse(Bytes(job.begin() + static_cast<ptrdiff_t>(stream),
                                                    job.begin() + static_cast<ptrdiff_t>(end)));
  return parsed.ok() ? xltest::SheetOrder(parsed) : parsed.error;
}

// Two pages in two copies on the models the build installs, each installed as an installer
// does, with a folder to spool pages in: dmCollate says how the job collates, and the job
// follows what a DEVMODE asks.
class CollationTest : public DevModeFieldsTest {
 protected:
  static constexpr int32_t kPages = 2;
  static constexpr const char* kAccountingStamp = "JobAcct4=";

  void SetUp() override {
    DevModeFieldsTest::SetUp();
    GiveSpoolFolder();
    Initialise();
  }

  // The job's bytes, without the time its accounting stamp carries; empty when it was
  // refused.
  std::string Job(const Bytes& devMode) {
    const PrintedFile job = PrintSample(devMode, kPages);
    EXPECT_TRUE(job.printed) << job.error;
    std::string bytes = job.bytes;
    const size_t stamp = bytes.find(kAccountingStamp);
    if (stamp != std::string::npos) bytes.erase(stamp, bytes.find('"', stamp) - stamp);
    return bytes;
  }

  void StorePrinterDefault(Bytes devMode) {
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    const std::vector<BYTE> record = TwoCall(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
    std::vector<BYTE> changed = record;
    reinterpret_cast<PRINTER_INFO_2W*>(changed.data())->pDevMode = &Public(devMode);
    EXPECT_TRUE(SetPrinterW(printer, 2, changed.data(), 0));
    ClosePrinter(printer);
  }
};

constexpr const char* kCollatedSets = "[1]1[2]1[1]1[2]1";
constexpr const char* kRepeatedPages = "[1]2[2]2";

// The printer's default DEVMODE names collation and says what its job does; an application
// that hands that DEVMODE back (merged, converted or as it is) gets the printer's own job.
TEST_P(CollationTest, TheDefaultDevModeSaysHowTheJobCollatesAndHandedBackGivesTheSameJob) {
  Bytes twoCopies = DefaultDevMode();
  Public(twoCopies).dmCopies = 2;
  Public(twoCopies).dmFields |= DM_COPIES;
  StorePrinterDefault(Merged(twoCopies));
  const Bytes defaults = DefaultDevMode();
  ASSERT_EQ(Public(defaults).dmCopies, 2);
  EXPECT_NE(Public(defaults).dmFields & DM_COLLATE, 0u);
  const std::string own = Job({});
  EXPECT_EQ(SheetOrder(own), Public(defaults).dmCollate == DMCOLLATE_TRUE ? kCollatedSets : kRepeatedPages)
      << "dmCollate " << Public(defaults).dmCollate;
  for (const auto& [how, devMode] : {std::pair{"as given", defaults}, std::pair{"merged", Merged(defaults)},
                                     std::pair{"converted", Converted(defaults)}}) {
    SCOPED_TRACE(how);
    EXPECT_EQ(devMode, defaults);
    EXPECT_TRUE(Job(devMode) == own) << SheetOrder(Job(devMode)) << " for " << SheetOrder(own);
  }
}

// dmCollate 1 and 0 both reach the job, with and without the collation unit: collated
// copies are whole sets, made by the printer (QTY) when the device sheet installed the unit,
// else by the host; uncollated copies repeat each page in the printer.
TEST_P(CollationTest, CollatedAndUncollatedCopiesAreTakenAndPrinted) {
  struct Case {
    bool unit;
    int16_t collate;
    const char* sheets;
    bool printerCopies;
  };
  bool unitInstalled = false;
  for (const Case c : {Case{false, DMCOLLATE_TRUE, kCollatedSets, false}, Case{false, DMCOLLATE_FALSE, kRepeatedPages, false},
                       Case{true, DMCOLLATE_TRUE, "[1]1[2]1", true}, Case{true, DMCOLLATE_FALSE, kRepeatedPages, false}}) {
    SCOPED_TRACE(testing::Message() << (c.unit ? "with" : "without") << " the collation unit, dmCollate " << c.collate);
    if (c.unit && !unitInstalled) Configure(std::nullopt, true);  // a hard disk, then the mopier
    unitInstalled = c.unit;
    EXPECT_EQ(Capability(DC_COLLATE), 1u);
    Bytes asked = DefaultDevMode();
    Public(asked).dmCopies = 2;
    Public(asked).dmCollate = c.collate;
    Public(asked).dmFields |= DM_COPIES | DM_COLLATE;
    const Bytes merged = Merged(asked);
    ExpectTaken(Public(asked), Public(merged), DM_COPIES | DM_COLLATE, "DrvDocumentProperties");
    ExpectTaken(Public(asked), Public(Converted(asked)), DM_COPIES | DM_COLLATE, "DrvConvertDevMode");
    const std::string job = Job(merged);
    EXPECT_EQ(SheetOrder(job), c.sheets);
    EXPECT_EQ(job.find("@PJL SET QTY=2\r\n") != std::string::npos, c.printerCopies);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CollationTest, ::testing::Values("z410", "z410c"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace devmodefields
