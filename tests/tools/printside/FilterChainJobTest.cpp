// Sample jobs through the page filters of the model's output chain, read back from the
// PCL XL stream: two pages per sheet, a booklet's signature order, copies and a watermark
// on every page. Each sheet is written "[" its page numbers, "W" a watermark, "]" and its
// page copies.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FilterChainFixture.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/Services.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileFaults.h"
#include "platform/system/Environment.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "printside/PrintOSFactory.h"

namespace printsidetest {
namespace filterjob {

TEST_F(FilterChainJobTest, WithoutChoicesEveryPageIsASheetOfItsOwn) {
  EXPECT_EQ(Sheets(3, DevMode([](GAttributeComposite&) {})), "[1]1[2]1[3]1");
}

TEST_F(FilterChainJobTest, TwoUpPutsTwoPagesOnEachSheet) {
  EXPECT_EQ(Sheets(5, DevMode(PagesPerSheet(2))), "[12]1[34]1[5]1");
}

TEST_F(FilterChainJobTest, ABookletPrintsItsPagesInSignatureOrderOnBothSides) {
  std::string header;
  EXPECT_EQ(Sheets(4, DevMode(Printing({{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}})), &header),
            "[41]1[23]1");
  EXPECT_NE(header.find("@PJL SET DUPLEX=ON\r\n"), std::string::npos) << header;
}

TEST_F(FilterChainJobTest, TheUsersTwoUpAndBookletChoicesReachTheFilters) {
  EXPECT_EQ(Sheets(5, DevMode(Chosen({{attr::kNUpChoice, 2}}))), "[12]1[34]1[5]1");
  std::string header;
  EXPECT_EQ(Sheets(4, DevMode(Chosen({{attr::kBookletPrintingChoice, 1}})), &header), "[41]1[23]1");
  EXPECT_NE(header.find("@PJL SET DUPLEX=ON\r\n"), std::string::npos) << header;
}

// Every drawing on a sheet of two pages, spooled (a booklet's) or not, is placed at the
// half-page scale the sheet's page-scale operators set: two Letter pages side by side on a
// turned Letter sheet are drawn at most at 0.65, never at the page's own scale.
TEST_F(FilterChainJobTest, EveryDrawingOfATwoPageSheetIsAtTheHalfPageScale) {
  constexpr uint16_t kPageScaleAttribute = 0x2B;
  const std::vector<std::string> drawings = {"Text", "RectanglePath", "LineRelPath", "BeginImage"};
  for (const auto& choice : {std::pair<int32_t, int16_t>{attr::kNUpChoice, 2}, {attr::kBookletPrintingChoice, 1}}) {
    SCOPED_TRACE(choice.first);
    const std::string path = OutputPath("scaled.pxl");
    const printside::SampleOutcome outcome = Print(printer_, 4, path, DevMode(Chosen({choice})));
    ASSERT_TRUE(outcome.printed) << outcome.error;
    const std::string job = ReadHostFile(path);
    const size_t stream = job.find(") KZ-PCL XL;");
    const size_t trailer = stream == std::string::npos ? stream : job.find("\x1B%-12345X", stream);
    ASSERT_NE(trailer, std::string::npos);
    const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                     job.begin() + static_cast<ptrdiff_t>(trailer)));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    double scale = 1;
    int drawn = 0;
    for (const xltest::Operation& operation : parsed.operations) {
      const std::string name = xltest::OperatorName(operation.op);
      if (name == "SetPageScale") scale = operation.Number(kPageScaleAttribute);
      if (std::find(drawings.begin(), drawings.end(), name) == drawings.end()) continue;
      ++drawn;
      EXPECT_LT(scale, 0.65) << name << " at " << operation.offset;
    }
    EXPECT_GT(drawn, 4 * 4);
  }
}

// Copies of a booklet, of a collated job and of collated pages per sheet are whole sets:
// the printer makes them when its collation unit is installed (QTY), else the host prints
// the document once for each copy. Only uncollated copies repeat each sheet in the printer.
class CopiesJobTest : public FilterChainJobTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Model() const override { return GetParam(); }
};

TEST_P(CopiesJobTest, CopiesAreWholeSetsUnlessUncollated) {
  // A booklet of 6 pages has 8 (7 and 8 blank) on two sheets: 8|1 2|7, 6|3 4|5. Without a
  // duplex unit (z410, with manual duplex turned on) the manual-duplex passes print the
  // fronts of every copy, then the backs, and make the copies themselves.
  const bool manualDuplex = Model() == "z410";
  if (manualDuplex) {
    ChangePrinterData(attr::kPhysicalSettings,
                      [](MPersistentObject& physical) { AttributeAccess::PutValue(physical, attr::kManualDuplex, 1); });
  }
  const std::string booklet = "[1]1[2]1[63]1[45]1";
  const std::string bookletCopies = manualDuplex ? "[1]1[63]1[1]1[63]1[45]1[2]1[45]1[2]1" : booklet + booklet;
  // Three pages on two sides: each set ends on a blank back, so that no sheet holds two.
  const std::string twoSided =
      manualDuplex ? "[1]1[3]1[1]1[3]1[]1[2]1[]1[2]1" : "[1]1[2]1[3]1[]1[1]1[2]1[3]1[]1";
  struct Case {
    const char* what;
    SettingsEdit edit;
    int32_t pages;
    std::string withoutUnit;
    std::string withUnit;
    bool printerCopiesWithUnit;
  };
  const Case cases[] = {
      {"collated", Copies(2, 1), 3, "[1]1[2]1[3]1[1]1[2]1[3]1", "[1]1[2]1[3]1", true},
      {"uncollated", Copies(2, 0), 3, "[1]2[2]2[3]2", "[1]2[2]2[3]2", false},
      {"2-up collated", Copies(2, 1, {Chosen({{attr::kNUpChoice, 2}})}), 4, "[12]1[34]1[12]1[34]1", "[12]1[34]1", true},
      {"2-up uncollated", Copies(2, 0, {Chosen({{attr::kNUpChoice, 2}})}), 3, "[12]2[3]2", "[12]2[3]2", false},
      {"booklet", Copies(2, 0, {Chosen({{attr::kBookletPrintingChoice, 1}})}), 6, bookletCopies,
       manualDuplex ? bookletCopies : booklet, !manualDuplex},
      {"two-sided collated", Copies(2, 1, {Printing({{attr::kDuplex, 1}})}), 3, twoSided,
       manualDuplex ? twoSided : "[1]1[2]1[3]1", !manualDuplex},
  };
  for (const bool unit : {false, true}) {
    if (unit) {
      ChangePrinterData(attr::kPhysicalSettings, [](MPersistentObject& physical) {
        AttributeAccess::PutValue(physical, attr::kCollationUnit, 1);
      });
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (unit ? " with the collation unit" : " without the collation unit"));
      std::string header;
      EXPECT_EQ(Sheets(c.pages, DevMode(c.edit), &header), unit ? c.withUnit : c.withoutUnit);
      const bool printerCopies = unit && c.printerCopiesWithUnit;
      EXPECT_EQ(header.find("@PJL SET QTY=2\r\n") != std::string::npos, printerCopies) << header;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CopiesJobTest, ::testing::Values("z410", "z410c"));

// Whole sets are spooled: without a spool folder a printer that cannot collate repeats
// each page rather than the job failing or copies going missing.
TEST_F(FilterChainJobTest, WithoutASpoolFolderEveryPageIsRepeated) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"C:\\NoSuchFolder"));
  std::string header;
  EXPECT_EQ(Sheets(3, DevMode(Copies(2, 1)), &header), "[1]2[2]2[3]2");
  EXPECT_EQ(header.find("@PJL SET QTY=2\r\n"), std::string::npos) << header;
}

TEST_F(FilterChainJobTest, TheSelectedWatermarkIsOnEveryPage) {
  AddWatermark("Draft", "DRAFT", 72, 1);
  EXPECT_EQ(Sheets(2, DevMode(SelectWatermark("Draft"))), "[1W]1[2W]1");
  // A name the pool does not hold draws none.
  EXPECT_EQ(Sheets(1, DevMode(SelectWatermark("Secret"))), "[1]1");
}

// Letterhead printed on both sides through the duplexing unit comes out back to front, so
// that every sheet's front is the letterhead: the page order the model's job state carries
// is turned round for it, and an odd count ends on a blank back.
TEST_F(FilterChainJobTest, LetterheadOnBothSidesPrintsBackToFront) {
  const SettingsEdit letterhead = [](GAttributeComposite& settings) {
    MPersistentObject* options = settings.FindById(attr::kDocumentOptions);
    ASSERT_NE(options, nullptr);
    for (const int32_t id : {attr::kMediaType, attr::kMediaTypeRest}) {
      delete options->RemoveById(id);
      options->Add(new GStringAttribute(OLCString("Letterhead"), id));
    }
    Printing({{attr::kDuplex, 1}})(settings);
  };
  EXPECT_EQ(Sheets(3, DevMode(letterhead)), "[]1[3]1[2]1[1]1");
}

// Two-sided printing by hand on the Z410, which has no duplexing unit, once an
// administrator has turned manual duplex on: the printer is told to hold the second pass
// (MANUALDUPLEX=ON), the first pass prints one parity of the pages (an odd count padded
// with a blank page) and the second the other, as the output bin's delivery decides: the
// face-down top bin prints the even pages last to first (6 blank, 4, 2), then the odd
// ones first to last.
class ManualDuplexJobTest : public FilterChainJobTest {
 protected:
  std::string Model() const override { return "z410"; }
};

TEST_F(ManualDuplexJobTest, TheFirstPassPrintsAndThePrinterHoldsTheSecond) {
  ChangePrinterData(attr::kPhysicalSettings,
                    [](MPersistentObject& physical) { AttributeAccess::PutValue(physical, attr::kManualDuplex, 3); });
  std::string header;
  EXPECT_EQ(Sheets(5, DevMode(Printing({{attr::kDuplex, 2}})), &header), "[]1[4]1[2]1[1]1[3]1[5]1");
  EXPECT_NE(header.find("@PJL SET MANUALDUPLEX=ON\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << header;
}

// A booklet spools its pages to print them in signature order: a job that fails on the
// way (its spool or its output) leaves neither its file nor a spool file.
TEST_F(FilterChainJobTest, ASpooledJobThatFailsHalfWayLeavesNoSpoolFile) {
  const std::vector<uint8_t> booklet =
      DevMode(Printing({{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}}));
  const std::string path = OutputPath("failed.pxl");
  for (const uint32_t skip : {0u, 2u, 5u, 9u}) {
    SCOPED_TRACE(skip);
    plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1, skip);
    const printside::SampleOutcome outcome = Print(printer_, 8, path, booklet);
    plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 0);
    EXPECT_FALSE(outcome.printed);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(HostFolderEntries().empty());
    EXPECT_TRUE(SpoolFolderEntries().empty());
  }
  EXPECT_EQ(Sheets(4, booklet), "[41]1[23]1") << "the next job prints whole";
}

// A spooled page's fonts are read back once, for the page's replay, and once the last
// page is replayed the job opens none of its spool files again.
TEST_F(FilterChainJobTest, AJobReadsItsSpoolFilesBackOnceToPrintThem) {
  std::vector<std::string> opened;
  plat::Current<plat::FileFaults>().BeforeOpen([&opened](std::u16string_view path, std::string_view) {
    const std::string name = plat::ToUtf8(std::u16string(path));
    if (name.starts_with("C:\\JobSpool\\")) opened.push_back(name);
  });
  const printside::SampleOutcome outcome =
      Print(printer_, 4, OutputPath("reversed.pxl"), DevMode(Printing({{attr::kPageOrder, 1}})));
  plat::Current<plat::FileFaults>().BeforeOpen(nullptr);
  ASSERT_TRUE(outcome.printed) << outcome.error;
  std::map<std::string, int> fontFileOpens;
  for (const std::string& name : opened) {
    if (!name.ends_with(".tmp")) ++fontFileOpens[name];
  }
  EXPECT_EQ(fontFileOpens.size(), 4u) << "a font file for each page";
  for (const auto& [name, count] : fontFileOpens) EXPECT_EQ(count, 2) << name << " is written and read back";
  // The last page replayed is the first printed: its fonts, then its file, close the job.
  ASSERT_GE(opened.size(), 2u);
  const std::string lastPage = opened.back();
  EXPECT_TRUE(lastPage.ends_with(".tmp")) << lastPage;
  EXPECT_EQ(opened[opened.size() - 2], lastPage.substr(0, lastPage.size() - 4) + ".rft");
}

// Finds job drivers as the installed directory does; the first time a spooled page is
// about to be replayed (its fonts reloaded), it damages the spool folder first.
class DamagingDirectory : public pipeline::JobDriverDirectory {
 public:
  DamagingDirectory(pipeline::JobDriverDirectory* installed, std::function<bool()> damage)
      : installed_(installed), damage_(std::move(damage)) {}
  pipeline::JobDriver* FindJobDriver(uint32_t handle) override {
    if (!damaged) damaged = damage_();
    return installed_->FindJobDriver(handle);
  }
  bool damaged = false;

 private:
  pipeline::JobDriverDirectory* installed_;
  std::function<bool()> damage_;
};

// A page file changed between its spooling and its replay fails the job with the reason:
// nothing is left at the output path, nor in the spool folder.
TEST_F(FilterChainJobTest, ABookletWhosePageFileChangedBeforeItsReplayFailsWithTheReason) {
  const std::vector<uint8_t> booklet =
      DevMode(Printing({{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}}));
  GOSFactory::Install(std::make_unique<printside::PrintOSFactory>());
  // Another program replaces one page file by 12 bytes.
  DamagingDirectory damaging(pipeline::Services::InstalledJobDriverDirectory(), [] {
    for (const std::string& name : SpoolFolderEntries()) {
      if (!name.ends_with(".tmp")) continue;
      FILE* file = plat::fopen(("C:\\JobSpool\\" + name).c_str(), "wb");
      if (file == nullptr) return false;
      std::fputs("twelve bytes", file);
      std::fclose(file);
      return true;
    }
    return false;
  });
  pipeline::Services::InstallJobDriverDirectory(&damaging);
  const std::string path = OutputPath("damaged.pxl");
  const printside::SampleOutcome outcome = Print(printer_, 8, path, booklet);
  GOSFactory::Install(nullptr);
  EXPECT_TRUE(damaging.damaged);
  EXPECT_FALSE(outcome.printed);
  EXPECT_NE(outcome.error.find("a spooled page could not be read back"), std::string::npos) << outcome.error;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(HostFolderEntries().empty());
  EXPECT_TRUE(SpoolFolderEntries().empty());
  EXPECT_EQ(Sheets(4, booklet), "[41]1[23]1") << "the next job prints whole";
}

}  // namespace filterjob
}  // namespace printsidetest
