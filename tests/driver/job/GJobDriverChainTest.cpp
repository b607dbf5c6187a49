// Jobs put through the printer model's whole output chain: the job driver puts every
// command into the driver model, whose page filters act on the job before the printer
// hands it to the (recording) writer.

#include <gtest/gtest.h>

#include <tuple>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "JobDriverFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GMedia.h"
#include "model/values/GSelectionString.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/filters/marking/GTintoraFilter.h"
#include "pipeline/peripherals/GPrinter.h"
#include "platform/files/Files.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace driver::test {
namespace {

constexpr const char16_t* kChainSpoolDirectory = u"C:\\spool";

// A font whose characters are all 10 units wide.
class ChainWatermarkFont : public GDownloadableFont {
 public:
  ChainWatermarkFont() : GDownloadableFont(GFontDescriptor(), GFontPlacement(), 0) {}
  bool GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths) override {
    widths.assign(text.size(), 10);
    return true;
  }
  int32_t DownloadCharacter(uint32_t, int32_t) override { return 1; }
  int32_t Download(int32_t, int32_t) override { return 1; }
  int32_t RegisterText(std::span<const uint16_t>, int32_t) override { return 1; }
};

// The print side's part for the chain: a spool directory for the filters that reorder
// pages, and the font the watermark is drawn in.
class ChainJobDriver : public TestJobDriver {
 public:
  explicit ChainJobDriver(DriverServices* services) : GDriver(services, nullptr), TestJobDriver(services) {}
  OLWString GetSpoolDirectory() const override { return OLWString(kChainSpoolDirectory); }
  GDownloadableFont* MakeWatermarkFont(const pipeline::WatermarkDescription&, float, int32_t) override {
    ++watermarkFonts;
    return new ChainWatermarkFont();
  }
  int32_t watermarkFonts = 0;
};

class JobDriverChainTest : public JobDriverTest {
 protected:
  void SetUp() override {
    JobDriverTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(kChainSpoolDirectory, nullptr));
    driver_ = std::make_unique<ChainJobDriver>(&services_);
    driver_->SetNames(u"Office", u"Z410c", u"LPT1:");
  }

  // The model with the recording writer, and the settings of the model with the printing
  // settings' values given (a value of a composite's child as {composite, child}).
  bool Load(const char* model, std::initializer_list<std::pair<int32_t, int16_t>> printing,
            GAttributeComposite* options = nullptr) {
    if (!LoadModel(model, kPclXlClass)) return false;
    UseSettings(options);
    MPersistentObject* printingSettings = driver_->devModeSettings->FindById(attr::kPrintingSettings);
    for (const auto& [id, value] : printing) {
      delete printingSettings->RemoveById(id);
      printingSettings->Add(new GValueAttribute(value, id));
    }
    driver_->ReloadSettings();
    return true;
  }

  // Pages per sheet in the printing settings' n-up settings.
  void SetPagesPerSheet(int16_t pages) {
    MPersistentObject* printingSettings = driver_->devModeSettings->FindById(attr::kPrintingSettings);
    auto* nup = new GAttributeComposite(attr::kNUpSettings);
    nup->Add(new GValueAttribute(pages, attr::kNUpChoice));
    nup->Add(new GValueAttribute(0, attr::kNUpPageOrderChoice));
    nup->Add(new GValueAttribute(0, attr::kNUpBordersChoice));
    printingSettings->Add(nup);
    driver_->ReloadSettings();
  }

  // Page n draws one path of n rectangles, so the writer's log tells the pages apart.
  uint16_t PrintNumberedPage(int16_t number) {
    if (const uint16_t status = driver_->Put(driver_->CreatePageStart())) return status;
    driver_->BeginPath();
    for (int16_t i = 0; i < number; ++i) {
      EXPECT_TRUE(driver_->AddToPath(new GRectangleGraphic(GRect{0, 0, 10, 10}, nullptr, 0)));
    }
    driver_->EndPath();
    if (const uint16_t status = driver_->ClosePath(GJobDriver::kFillPathMode)) return status;
    return driver_->Put(driver_->CreatePageEnd());
  }

  // A document of numbered pages; the status of the first command that failed.
  uint16_t PrintNumberedJob(int16_t pages) {
    EXPECT_EQ(driver_->StartJob(), 0);
    driver_->SetDocumentNames(u"Report", u"LPT1:");
    if (const uint16_t status = driver_->BeginDocument(0)) return status;
    for (int16_t page = 1; page <= pages; ++page) {
      if (const uint16_t status = PrintNumberedPage(page)) return status;
    }
    return driver_->Put(driver_->CreateDocumentEnd());
  }

  // The sheets the writer printed: "[" a page start, the page numbers drawn, "]" a page
  // end, "T" a text drawn.
  std::string Sheets() const {
    std::string sheets;
    for (const std::string& line : *log_) {
      if (line.starts_with("StartPage")) sheets += '[';
      if (line.starts_with("EndPage")) sheets += ']';
      if (line.starts_with("DrawText")) sheets += 'T';
      if (line.starts_with("DrawPath graphics=")) sheets += line.substr(18, line.find(' ', 18) - 18);
    }
    return sheets;
  }

  // The lines of the writer's log that start with the prefix.
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : *log_) {
      if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
  }

  static std::vector<std::u16string> SpoolFiles() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"C:\\spool\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::u16string name(found.cFileName);
      if (name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  ChainJobDriver& Driver() { return static_cast<ChainJobDriver&>(*driver_); }

  static constexpr uint16_t kPclXlClass = 767;
};

// The driver works on its own deep copy of the model restored from the data file, and
// takes a fresh one when it is bound again: each keeps the configured chain.
TEST_F(JobDriverChainTest, TheDriversCopiesOfTheModelKeepTheConfiguredChain) {
  if (!Load("z410c", {})) GTEST_SKIP() << "this build makes no Z410 data files";
  for (int binding = 0; binding < 2; ++binding) {
    SCOPED_TRACE(binding);
    auto* model = dynamic_cast<GPeripheralComposite*>(driver_->GetModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->ConfiguredChildren().Count(), 17);
    auto* tintora = dynamic_cast<GTintoraFilter*>(model->FindByClassId(GTintoraFilter::kClassId));
    ASSERT_NE(tintora, nullptr);
    EXPECT_EQ(tintora->TintoraLevel(), GTintoraFilter::kPerObject);
    EXPECT_EQ(driver_->GetPrinter(), model->ConfiguredChildren().Children().At(16)->Target());
    driver_->BindToPrinter(nullptr);
  }
}

// Each model's own writer, framed by the PJL device, writes the job into the port, and
// the job driver knows the writer by its class. The booklet's pages arrive from its
// spool, which is empty once the job's fonts are flushed. (What each writer makes of the
// pages is the print side's tests' to check: the PostScript case looks for the procedure
// set the writer sends first.)
TEST_F(JobDriverChainTest, EachModelsWriterPrintsTheJobThroughTheChain) {
  const struct {
    const char* model;
    uint16_t writerClass;
    const char* stream;
  } cases[] = {
      {"z410c", 767, ") KZ-PCL XL"},
      {"z410ps", 768, "%%BeginResource: procset"},
      {"z410pcl5", 788, "\x1B" "E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    ports_.written.clear();
    if (!LoadModel(c.model, 0)) GTEST_SKIP() << "this build makes no test data files";
    UseSettings(nullptr);
    MPersistentObject* printing = driver_->devModeSettings->FindById(attr::kPrintingSettings);
    printing->Add(new GValueAttribute(1, attr::kBookletPrintingChoice));
    printing->Add(new GValueAttribute(1, attr::kBookletTargetSize));
    driver_->ReloadSettings();
    EXPECT_EQ(PrintNumberedJob(3), 0);
    EXPECT_EQ(driver_->GetPageDescriptionClassId(), c.writerClass);
    const std::string& job = ports_.written;
    const size_t header = job.find("@PJL JOB NAME=\"Report\"");
    const size_t stream = job.find(c.stream, header == std::string::npos ? 0 : header);
    const size_t end = job.rfind("@PJL EOJ NAME=\"Report\"");
    EXPECT_NE(header, std::string::npos);
    EXPECT_NE(stream, std::string::npos);
    EXPECT_TRUE(end != std::string::npos && end > stream);
    driver_->FlushFontDatabase();
    EXPECT_TRUE(SpoolFiles().empty());
  }
}

TEST_F(JobDriverChainTest, APlainJobPassesTheFiltersUntouched) {
  if (!Load("z410c", {})) GTEST_SKIP() << "this build makes no Z410 data files";
  EXPECT_EQ(PrintNumberedJob(3), 0);
  EXPECT_EQ(Sheets(), "[1][2][3]");
  EXPECT_EQ(log_->front(), "StartDocument jobCopies=1 port=1");
  EXPECT_EQ(log_->back(), "EndDocument");
  EXPECT_TRUE(SpoolFiles().empty());
}

// Two pages per sheet: the n-up filter keeps one page start and one page end per sheet;
// an odd last page closes its sheet at the document end. The sheet is turned a quarter
// for the grid, so that the two portrait pages stand side by side on the long side; asked
// for the page scale, the model answers the n-up filter's.
TEST_F(JobDriverChainTest, TwoUpPutsTwoPagesOnEachSheet) {
  if (!Load("z410c", {})) GTEST_SKIP() << "this build makes no Z410 data files";
  SetPagesPerSheet(2);
  Writer()->SetScaling(true, {1.0F, 1.0F});
  EXPECT_EQ(PrintNumberedJob(5), 0);
  EXPECT_EQ(Sheets(), "[12][34][5]");
  EXPECT_EQ(driver_->GetScalingSupport(), 1);
  EXPECT_TRUE(driver_->IsPageScaled());
  // Each page (5100 dots wide) fills the width of its cell: half the turned sheet's
  // printable width less the gap between the cells and their insets, (6400 - 30) / 2 - 4.
  EXPECT_FLOAT_EQ(driver_->ScaleX(), 3181.0F / 5100.0F);
  EXPECT_FLOAT_EQ(driver_->ScaleY(), driver_->ScaleX());
  ASSERT_EQ(Writer()->pageMedia.size(), 3u);
  for (const GMedia& sheet : Writer()->pageMedia) {
    EXPECT_EQ(sheet.Rotation(), 90);
    EXPECT_EQ(sheet.Size(), GPoint(6600, 5100));
    EXPECT_EQ(sheet.PrintableExtent(), GPoint(6400, 4900));
  }
}

// A landscape document (turned either way): every page starts on the pool's Letter turned
// with it, at the document's resolution, its printable area turned too; portrait pages
// keep the upright medium.
TEST_F(JobDriverChainTest, ALandscapeDocumentsPagesStartOnTheTurnedMedium) {
  struct Case {
    int16_t orientation;
    GPoint size;
    GPoint extent;
  };
  for (const Case& c : {Case{0, {5100, 6600}, {4900, 6400}}, Case{90, {6600, 5100}, {6400, 4900}},
                        Case{270, {6600, 5100}, {6400, 4900}}}) {
    SCOPED_TRACE(c.orientation);
    log_->clear();
    if (!Load("z410c", {{attr::kOrientation, c.orientation}})) GTEST_SKIP() << "this build makes no Z410 data files";
    EXPECT_EQ(PrintNumberedJob(2), 0);
    EXPECT_EQ(Sheets(), "[1][2]");
    ASSERT_EQ(Writer()->pageMedia.size(), 2u);
    for (const GMedia& page : Writer()->pageMedia) {
      EXPECT_STREQ(page.Name().Data(), "Letter");
      EXPECT_EQ(page.Rotation(), c.orientation);
      EXPECT_EQ(page.Size(), c.size);
      EXPECT_EQ(page.PrintableExtent(), c.extent);
      EXPECT_EQ(page.PrintableOrigin(), GPoint(100, 100));
      EXPECT_EQ(page.XResolution(), 600);
    }
  }
}

// A landscape document keeps its layout: its paper is one the printer holds turned, so the
// job is not forced to fit single pages onto the paper, and two pages share each sheet.
TEST_F(JobDriverChainTest, ALandscapeTwoUpJobKeepsItsLayout) {
  if (!Load("z410c", {{attr::kOrientation, 90}})) GTEST_SKIP() << "this build makes no Z410 data files";
  SetPagesPerSheet(2);
  EXPECT_EQ(PrintNumberedJob(4), 0);
  EXPECT_EQ(Sheets(), "[12][34]");
  ASSERT_FALSE(Writer()->pageMedia.empty());
  EXPECT_EQ(Writer()->pageMedia.front().Size(), GPoint(5100, 6600)) << "two landscape pages on an upright sheet";
}

// A booklet of six pages is padded to eight and printed in signature order, two pages on
// each side of a sheet printed on both sides.
TEST_F(JobDriverChainTest, ABookletPrintsItsPagesInSignatureOrder) {
  if (!Load("z410c", {{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}})) {
    GTEST_SKIP() << "this build makes no Z410 data files";
  }
  EXPECT_EQ(PrintNumberedJob(6), 0);
  EXPECT_EQ(Sheets(), "[1][2][63][45]");
  // Both sides of each sheet, turned on the short edge: the pages stand side by side.
  for (const std::string& line : Logged("StartPage")) EXPECT_NE(line.find("duplex=1"), std::string::npos) << line;
  EXPECT_FALSE(SpoolFiles().empty()) << "the font spool files stay until the job's fonts are flushed";
  driver_->FlushFontDatabase();
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(JobDriverChainTest, ReverseOrderPrintsTheLastPageFirst) {
  if (!Load("z410c", {{attr::kPageOrder, 1}})) GTEST_SKIP() << "this build makes no Z410 data files";
  EXPECT_EQ(PrintNumberedJob(3), 0);
  EXPECT_EQ(Sheets(), "[3][2][1]");
  driver_->FlushFontDatabase();
  EXPECT_TRUE(SpoolFiles().empty());
}

// Two pages per sheet, then the sheets in reverse order: the filters work on what the
// one before them made.
TEST_F(JobDriverChainTest, ReverseOrderTurnsTheSheetsThatNUpMade) {
  if (!Load("z410c", {{attr::kPageOrder, 1}})) GTEST_SKIP() << "this build makes no Z410 data files";
  SetPagesPerSheet(2);
  EXPECT_EQ(PrintNumberedJob(4), 0);
  EXPECT_EQ(Sheets(), "[34][12]");
}

// The flush command of a manual-duplex job: what the pass break sends between the passes.
class ChainFlushCommand : public GCommand {
 public:
  ChainFlushCommand* CreateSameKind() const override { return new ChainFlushCommand(); }
  ChainFlushCommand* CreateCopy() const override { return new ChainFlushCommand(*this); }
  uint16_t ClassId() const override { return 718; }
  uint16_t Execute(GPeripheral* peripheral) override { return peripheral->FlushDocument(this); }
};

// On a Z410 without duplex unit whose manual duplex is turned on (the model offers none of
// its own) a duplex document prints in two passes: the flush the print side sends at the
// pass break brings the odd pages, the document end the even ones, last first, onto the
// reinserted stack.
TEST_F(JobDriverChainTest, ManualDuplexPrintsOnePassAtTheFlushAndTheOtherAtTheEnd) {
  if (!Load("z410", {{attr::kDuplex, 2}})) GTEST_SKIP() << "this build makes no Z410 data files";
  auto* printer = dynamic_cast<GPrinter*>(driver_->GetPrinter());
  ASSERT_NE(printer, nullptr);
  auto* manualDuplex = dynamic_cast<GValueAttribute*>(printer->OwnAttributes()->FindById(attr::kManualDuplex));
  ASSERT_NE(manualDuplex, nullptr);
  manualDuplex->SetValue(1);
  EXPECT_EQ(driver_->StartJob(), 0);
  driver_->SetDocumentNames(u"Report", u"LPT1:");
  ASSERT_EQ(driver_->BeginDocument(0), 0);
  for (int16_t page = 1; page <= 4; ++page) ASSERT_EQ(PrintNumberedPage(page), 0);
  EXPECT_EQ(Sheets(), "") << "every page waits for the pass break";
  ASSERT_EQ(driver_->Put(new ChainFlushCommand()), 0);
  EXPECT_EQ(Sheets(), "[1][3]");
  ASSERT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 0);
  EXPECT_EQ(Sheets(), "[1][3][4][2]");
  driver_->FlushFontDatabase();
  EXPECT_TRUE(SpoolFiles().empty());
}

// Uncollated copies the printer must not make itself (the first tray's paper is of the low
// temperature class): the copy filter repeats every page, and the printer makes one.
TEST_F(JobDriverChainTest, TheCopyFilterRepeatsPagesThePrinterMustNotCopy) {
  if (!Load("z410c", {{attr::kCopies, 2}, {attr::kCollate, 0}, {attr::kTray1MediaCode, 1}})) {
    GTEST_SKIP() << "this build makes no Z410 data files";
  }
  auto* temperatures = new MAssociationList(attr::kTray1TempClassMap);
  temperatures->AddOrReplace(
      new MPersistentAssociation(new GValueAttribute(1, 0), new GSelectionString("LOW", 0, 0), 0));
  // Into the printer's own configuration: the attribute set the driver reads is rebuilt
  // from it with every change of the chain.
  auto* printer = dynamic_cast<GPrinter*>(driver_->GetPrinter());
  ASSERT_NE(printer, nullptr);
  printer->OwnAttributes()->Add(temperatures);
  EXPECT_EQ(PrintNumberedJob(2), 0);
  EXPECT_EQ(Sheets(), "[1][1][2][2]");
  for (const std::string& line : Logged("EndPage")) EXPECT_EQ(line, "EndPage pageCopies=1");
}

// Without the low-temperature paper the printer repeats each page of uncollated copies;
// collated copies, which a printer without a collation unit cannot make, are whole sets
// the copy filter prints, the printer making one.
TEST_F(JobDriverChainTest, OtherwiseThePrinterRepeatsPagesOrTheCopyFilterPrintsWholeSets) {
  for (const auto& [collate, sheets, pageCopies] : {std::tuple<int16_t, const char*, const char*>{0, "[1][2]", "2"},
                                                     {1, "[1][2][1][2]", "1"}}) {
    SCOPED_TRACE(collate);
    log_->clear();
    if (!Load("z410c", {{attr::kCopies, 2}, {attr::kCollate, collate}})) {
      GTEST_SKIP() << "this build makes no Z410 data files";
    }
    EXPECT_EQ(PrintNumberedJob(2), 0);
    EXPECT_EQ(Sheets(), sheets);
    EXPECT_EQ(Logged("StartDocument"), std::vector<std::string>{"StartDocument jobCopies=1 port=1"});
    for (const std::string& line : Logged("EndPage")) EXPECT_EQ(line, std::string("EndPage pageCopies=") + pageCopies);
    driver_->FlushFontDatabase();
    EXPECT_TRUE(SpoolFiles().empty());
  }
}

// The chosen watermark reaches the watermark filter with the job settings; the filter
// asks the job driver for the watermark of each page, which the writer draws last on
// the page.
TEST_F(JobDriverChainTest, TheWatermarkFilterDrawsTheJobDriversWatermarkOnEveryPage) {
  auto* selection = new GAttributeComposite(attr::kSelectedWatermark);
  selection->Add(new GValueAttribute(0, attr::kWMFirstPageOnly));
  selection->Add(new GValueAttribute(0, attr::kSelectedWatermarkFlag));
  selection->Add(new GStringAttribute("Draft", attr::kSelectedWatermarkName));
  auto* options = new GAttributeComposite(attr::kDocumentOptions);
  options->Add(selection);
  if (!LoadModel("z410c", kPclXlClass)) GTEST_SKIP() << "this build makes no Z410 data files";
  UseSettings(options);
  auto* record = new GAttributeComposite(0);
  record->Add(new GStringAttribute("Draft", attr::kWatermarkName));
  record->Add(new GStringAttribute("DRAFT", attr::kWatermarkText));
  record->Add(new GValueAttribute(60, attr::kWMFontSize));
  auto* pool = new GAttributeComposite(attr::kWatermarkPool);
  pool->Add(record);
  MPersistentObject* driverData = driver_->devModeSettings->FindById(attr::kDriverData);
  ASSERT_NE(driverData, nullptr);
  driverData->Add(pool);
  driver_->ReloadSettings();

  EXPECT_EQ(PrintNumberedJob(2), 0);
  EXPECT_EQ(Sheets(), "[1T][2T]");
  EXPECT_EQ(Driver().watermarkFonts, 2);
}

// A job whose writer fails on a page while the reverse-order filter holds the spooled
// pages: the failure is the job's status, the job is aborted along the chain and the
// spool directory is left empty, page files and font spool files alike.
TEST_F(JobDriverChainTest, AJobThatFailsHalfWayLeavesNoSpoolFileBehind) {
  if (!Load("z410c", {{attr::kPageOrder, 1}})) GTEST_SKIP() << "this build makes no Z410 data files";
  Writer()->failingPage = 2;
  Writer()->failure = 77;
  EXPECT_EQ(driver_->StartJob(), 0);
  driver_->SetDocumentNames(u"Report", u"LPT1:");
  ASSERT_EQ(driver_->BeginDocument(0), 0);
  for (int16_t page = 1; page <= 4; ++page) ASSERT_EQ(PrintNumberedPage(page), 0);
  EXPECT_FALSE(SpoolFiles().empty()) << "the pages wait in the spool";
  EXPECT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 77);
  EXPECT_EQ(driver_->JobState(), GJobDriver::kJobFailed);
  EXPECT_EQ(Sheets(), "[4][");
  EXPECT_EQ(log_->back(), "AbortJob");
  EXPECT_TRUE(SpoolFiles().empty());

  // The next document finds the chain whole again.
  log_->clear();
  Writer()->failingPage = 0;
  EXPECT_EQ(PrintNumberedJob(2), 0);
  EXPECT_EQ(Sheets(), "[2][1]");
}

// A channel that cannot be opened: the reverse-order filter holds the document start
// with the pages, so the printer meets the channel at the document end, where the job
// fails with the channel's status; nothing was printed and nothing stays in the spool.
TEST_F(JobDriverChainTest, AJobWhoseChannelCannotBeOpenedFailsAndLeavesNoSpoolFile) {
  if (!Load("z410c", {{attr::kPageOrder, 1}})) GTEST_SKIP() << "this build makes no Z410 data files";
  ports_.opens = false;
  EXPECT_EQ(driver_->StartJob(), 0);
  driver_->SetDocumentNames(u"Report", u"LPT1:");
  ASSERT_EQ(driver_->BeginDocument(0), 0);
  for (int16_t page = 1; page <= 3; ++page) ASSERT_EQ(PrintNumberedPage(page), 0);
  EXPECT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 601);
  EXPECT_EQ(driver_->JobState(), GJobDriver::kJobFailed);
  EXPECT_TRUE(Logged("StartPage").empty());
  EXPECT_TRUE(SpoolFiles().empty());
}

}  // namespace
}  // namespace driver::test
