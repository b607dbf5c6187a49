#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JobDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "platform/files/Files.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "writers/WriterClassIds.h"

namespace driver::test {
namespace {

using Log = std::vector<std::string>;

constexpr uint16_t kPostScript = writers::kPostScriptWriterClassId;

#define LOAD_MODEL_OR_SKIP(model, writer) \
  if (!LoadModel(model, writer)) GTEST_SKIP() << "the build makes no Z410 data files"

GAttributeComposite* WithText(GAttributeComposite* options, int32_t id, const char* text) {
  options->Add(new GStringAttribute(text, id));
  return options;
}

int32_t CountOf(MPersistentObject* tree, int32_t id) {
  int32_t count = 0;
  std::unique_ptr<MCountedPtrIterator> children(tree->NewIterator());
  while (children->Advance()) count += children->Current()->Id() == id ? 1 : 0;
  return count;
}

// A target that keeps every command it is given.
class KeepingTarget : public GJobTarget {
 public:
  explicit KeepingTarget(std::vector<GCommandRef>* kept) : kept_(kept) {}
  void Attach(GJobForwarder&) override {}
  bool Accepts(const GCommand&) override { return true; }
  uint16_t Take(GCommand& command) override {
    kept_->emplace_back(&command);
    return 0;
  }
  void Close() override {}

 private:
  std::vector<GCommandRef>* kept_;
};

// The job driver spools pages into a folder that is there, or into none.
class JobCopiesTest : public JobDriverTest {
 protected:
  void GiveSpoolFolder(bool given) {
    constexpr const char16_t* kSpoolFolder = u"C:\\JobSpool";
    if (given) (void)CreateDirectoryW(kSpoolFolder, nullptr);
    driver_->spoolDirectory = given ? OLWString(kSpoolFolder) : OLWString();
  }
};

TEST_F(JobCopiesTest, AJobPutsItsCommandsThroughThePrinterWithStatesFromTheSettings) {
  for (const char* model : {"z410c", "z410"}) {
    log_->clear();
    LOAD_MODEL_OR_SKIP(model, kPclXl);
    GiveSpoolFolder(true);
    // The models collate by default and have no collation unit: two copies are two whole
    // sets of the job, which the host prints one after the other.
    UseSettings(WithText(Options({{attr::kInputBin, 3}, {attr::kCopies, 2}}), attr::kMediaType, "Bond"));
    PrintJob(2);
    const std::string start = "StartPage bin=3 media=Letter/Bond duplex=0";
    const std::string end = "EndPage pageCopies=1";
    EXPECT_EQ(*log_, (Log{"StartDocument jobCopies=1 port=1", start, end, start, end, start, end, start, end,
                          "EndDocument"}))
        << model;
    EXPECT_EQ(driver_->JobState(), 0);
    EXPECT_EQ(driver_->PageCount(), 2);
    EXPECT_EQ(driver_->BeginDocument(0), GJobDriver::kDocumentAlreadyStarted);
  }
}

// First pages take the first-page source and media type; duplex makes the first sheet's
// two sides first pages.
TEST_F(JobDriverTest, FirstPagesTakeTheFirstPageSourceAndMediaType) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  for (const int16_t duplex : {0, 1}) {
    log_->clear();
    auto* options = Options({{attr::kUseDiffFirstPageChoice, 1}, {attr::kInputBin, 2}, {attr::kInputBinRest, 4}});
    UseSettings(WithText(WithText(options, attr::kMediaType, "Bond"), attr::kMediaTypeRest, "Plain"));
    ASSERT_TRUE(AttributeAccess::SetValue(Settings(attr::kPrintingSettings), attr::kDuplex, duplex));
    PrintJob(3);
    const std::string d = " duplex=" + std::to_string(duplex);
    const std::string second = duplex == 1 ? "StartPage bin=2 media=Letter/Bond" : "StartPage bin=4 media=Letter/Plain";
    EXPECT_EQ(*log_, (Log{"StartDocument jobCopies=1 port=1", "StartPage bin=2 media=Letter/Bond" + d,
                          "EndPage pageCopies=1", second + d, "EndPage pageCopies=1",
                          "StartPage bin=4 media=Letter/Plain" + d, "EndPage pageCopies=1", "EndDocument"}))
        << "duplex " << duplex;
  }
}

// Collated copies, a booklet's copies and those of a printer that always collates are
// copies of the whole job (the printer's, or the copy filter's when it has no collation
// unit); uncollated copies, and collated ones that neither the printer nor the host can
// make (no unit, no spool folder), repeat each page.
TEST_F(JobCopiesTest, CopiesAreOfTheWholeJobUnlessUncollated) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  struct Case {
    bool spoolFolder;
    int16_t collationUnit;
    int16_t collate;
    int16_t ignoreCollation;
    int16_t booklet;
    int16_t jobCopies;
    int16_t pageCopies;
  };
  for (const Case& c : {Case{true, 0, 1, 0, 0, 3, 1}, Case{true, 1, 1, 0, 0, 3, 1}, Case{true, 0, 0, 0, 0, 1, 3},
                        Case{true, 1, 0, 0, 0, 1, 3}, Case{true, 1, 0, 1, 0, 3, 1}, Case{true, 0, 0, 0, 1, 3, 1},
                        Case{true, 1, 0, 0, 1, 3, 1}, Case{false, 0, 1, 0, 0, 1, 3}, Case{false, 1, 1, 0, 0, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << "spool folder " << c.spoolFolder << " unit " << c.collationUnit << " collate "
                                    << c.collate << " ignore " << c.ignoreCollation << " booklet " << c.booklet);
    GiveSpoolFolder(c.spoolFolder);
    UseSettings(Options({{attr::kCopies, 3}, {attr::kCollate, c.collate}, {attr::kBookletPrintingChoice, c.booklet}}));
    MPersistentObject* physical = Settings(attr::kPhysicalSettings);
    ASSERT_TRUE(AttributeAccess::SetValue(physical, attr::kCollationUnit, c.collationUnit));
    ASSERT_TRUE(AttributeAccess::SetValue(physical, attr::kIgnoreCollationChoice, c.ignoreCollation));
    std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
    EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kJobCopies), c.jobCopies);
    EXPECT_EQ(AttributeAccess::Value(Settings(attr::kPageSettings), attr::kPageCopies), c.pageCopies);
  }
}

// The filters read the layout from the job's state; the user chooses it in the document
// options. A value the printing settings hold stands.
TEST_F(JobDriverTest, TheJobSettingsCarryTheUsersLayoutChoices) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  const std::vector<std::pair<int32_t, int16_t>> choices = {
      {attr::kScaleChoice, 50},        {attr::kBackCoverChoice, 2},
      {attr::kBackCoverTrayChoice, 3}, {attr::kScalePageChoice, 0},   {attr::kTargetSizeChoice, 5},
      {attr::kBookletTargetSize, 3},   {attr::kFitToOtherSizeChoice, 0}};
  GAttributeComposite* options = WithText(Options({}), attr::kBackCoverMediaTypeSetting, "Bond");
  for (const auto& [id, value] : choices) options->Add(new GValueAttribute(value, id));
  auto* nUp = new GAttributeComposite(attr::kNUpSettings);
  nUp->Add(new GValueAttribute(2, attr::kNUpChoice));
  nUp->Add(new GValueAttribute(1, attr::kNUpPageOrderChoice));
  options->Add(nUp);
  options->Add(new GValueAttribute(1, attr::kPageOrder));
  UseSettings(options);
  // The model's printing settings hold a page order; it stands over the option's.
  const std::optional<int16_t> heldOrder = AttributeAccess::Value(Settings(attr::kPrintingSettings), attr::kPageOrder);
  ASSERT_TRUE(heldOrder.has_value());

  std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
  for (const auto& [id, value] : choices) EXPECT_EQ(AttributeAccess::Value(job.get(), id), value) << id;
  EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kPageOrder), heldOrder);
  MPersistentObject* jobNUp = job->FindById(attr::kNUpSettings);
  EXPECT_EQ(AttributeAccess::Value(jobNUp, attr::kNUpChoice), 2);
  EXPECT_EQ(AttributeAccess::Value(jobNUp, attr::kNUpPageOrderChoice), 1);
  const OLCString* coverType = AttributeAccess::String(job.get(), attr::kBackCoverMediaTypeSetting);
  ASSERT_NE(coverType, nullptr);
  EXPECT_EQ(coverType->CompareWithString(OLCString("Bond")), 0);

  MPersistentObject* printing = Settings(attr::kPrintingSettings);
  printing->Add(new GValueAttribute(75, attr::kScaleChoice));
  job = driver_->BuildJobSettings();
  EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kScaleChoice), 75);
  EXPECT_EQ(CountOf(job.get(), attr::kScaleChoice), 1);
}

// A booklet and a fit onto other paper chosen by the user become the media the filters
// print on.
TEST_F(JobDriverTest, TheUsersBookletAndFitChoicesBecomeTheirMedia) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({{attr::kBookletPrintingChoice, 1},
                       {attr::kBookletTargetSize, 1},
                       {attr::kFitToOtherSizeChoice, 1},
                       {attr::kTargetSizeChoice, 1}}));
  std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
  EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kBookletPrintingChoice), 1);
  EXPECT_NE(dynamic_cast<GMedia*>(job->FindById(attr::kPageRotation)), nullptr);
  EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kFitToOtherSizeChoice), 1);
  EXPECT_NE(dynamic_cast<GMedia*>(job->FindById(attr::kFitTargetMedia)), nullptr);
}

// The printing settings already hold Copies; the count set for the job must take its
// place, not stand behind it (in a plain composite, unlike a state, an added attribute of
// the same id does not replace the one there).
TEST_F(JobDriverTest, SetCopiesReachesTheJobSettingsInPlaceOfTheOldCount) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  MPersistentObject* handlerSettings = driver_->devModeSettings.get();
  auto* plain = new GAttributeComposite(attr::kPrintingSettings);
  std::unique_ptr<MPersistentObject> printing(handlerSettings->RemoveById(attr::kPrintingSettings));
  std::unique_ptr<MCountedPtrIterator> children(printing->NewIterator());
  while (children->Advance()) plain->Add(children->Current()->DeepCopy());
  handlerSettings->Add(plain);
  driver_->ReloadSettings();
  delete driver_->GetConfiguration()->RemoveById(attr::kCopiesLimits);
  driver_->GetConfiguration()->Add(new GRangeAttribute(1, 99, 1, 1, attr::kCopiesLimits));
  int16_t actual = 0;
  driver_->SetCopies(5, actual);
  EXPECT_EQ(actual, 5);
  for (int32_t job = 0; job < 2; ++job) {
    std::unique_ptr<MPersistentObject> settings = driver_->BuildJobSettings();
    EXPECT_EQ(AttributeAccess::Value(settings.get(), attr::kCopies), 5);
    EXPECT_EQ(CountOf(settings.get(), attr::kCopies), 1);
  }
  driver_->SetCopies(500, actual);
  EXPECT_EQ(actual, 99);
  driver_->SetCopies(0, actual);
  EXPECT_EQ(actual, 1);
}

// A document start that fails (no port opens) gives its status, aborts the job and marks
// it failed.
TEST_F(JobDriverTest, AnErrorCommandFromThePrinterAbortsTheJob) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  ports_.opens = false;
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->BeginDocument(0), GPeripheral::kChannelNotOpened);
  EXPECT_EQ(driver_->JobState(), GJobDriver::kJobFailed);
  ASSERT_FALSE(log_->empty());
  EXPECT_EQ(log_->back(), "AbortJob");
}

TEST_F(JobDriverTest, PassThroughDataIsCopiedIntoTheCommand) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  std::vector<GCommandRef> kept;
  driver_->Forwarder().Attach(std::make_unique<KeepingTarget>(&kept));
  EXPECT_EQ(driver_->StartJob(), 0);
  char data[] = "ESC-E";
  EXPECT_EQ(driver_->CreatePassThroughCommand(reinterpret_cast<const uint8_t*>(data), 5, kPclXl, true, false, false), 0);
  std::memset(data, 'x', sizeof(data));
  ASSERT_EQ(kept.size(), 2u) << "the document start, then the pass-through command";
  const auto* command = dynamic_cast<const GPassThroughCommand*>(kept[1].Get());
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->OwnsData());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(command->Data()), command->Length()), "ESC-E");
  EXPECT_EQ(log_->back(), "PassThrough 'ESC-E' mark=1");
}

TEST_F(JobDriverTest, PassThroughDataTooLongForOneCommandIsRefusedAndNothingIsSent) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  const std::vector<uint8_t> data(GPassThroughCommand::kMaximumLength + 1, 'a');
  EXPECT_EQ(driver_->CreatePassThroughCommand(data.data(), data.size(), kPclXl, false, false, false),
            GPassThroughCommand::kDataTooLong);
  EXPECT_TRUE(log_->empty());
  EXPECT_EQ(driver_->IsDocumentStarted(), 0);
}

// A held command that is dropped because the document could not start never comes back:
// the forwarder must not stay busy with it.
TEST_F(JobDriverTest, AHeldCommandDroppedBeforeThePrinterFreesTheForwarder) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  ports_.opens = false;
  const uint8_t data[] = {'A'};
  EXPECT_EQ(driver_->CreatePassThroughCommand(data, 1, kPclXl, false, true, false), GPeripheral::kChannelNotOpened);
  EXPECT_FALSE(driver_->Forwarder().IsBusy());
}

// A target that refuses the job's commands with a status: they never reach the printer.
TEST_F(JobDriverTest, ATargetsStatusStopsTheCommandBeforeThePrinter) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  class RefusingTarget : public GJobTarget {
   public:
    void Attach(GJobForwarder&) override {}
    bool Accepts(const GCommand&) override { return true; }
    uint16_t Take(GCommand&) override { return 9; }
    void Close() override {}
  };
  driver_->Forwarder().Attach(std::make_unique<RefusingTarget>());
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->BeginDocument(0), 9);
  EXPECT_TRUE(log_->empty());
  EXPECT_TRUE(ports_.written.empty());
}

// The job's changes stay in the driver's copy of the settings; the handler's are untouched.
TEST_F(JobDriverTest, TheJobWorksOnACopyOfTheHandlersSettings) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({{attr::kCopies, 4}}));
  PrintJob(1);
  MPersistentObject* handlerPrinting = driver_->devModeSettings->FindById(attr::kPrintingSettings);
  EXPECT_EQ(AttributeAccess::Value(handlerPrinting, attr::kJobCopies), std::nullopt);
  EXPECT_EQ(AttributeAccess::Value(handlerPrinting, attr::kCopies), 1);
  EXPECT_EQ(AttributeAccess::Value(Settings(attr::kPrintingSettings), attr::kCopies), 4);
}

TEST_F(JobDriverTest, CopyJobIdentityMovesTheIdentityTexts) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  TestJobDriver other(&services_);
  other.devModeSettings.reset(driver_->devModeSettings->DeepCopy());
  MPersistentObject* printing = Settings(attr::kPrintingSettings);
  printing->Add(new GStringAttribute("alice", attr::kJobUserName));
  printing->Add(new GStringAttribute("Audit", attr::kJobAccountingText5));
  GJobDriver::CopyJobIdentity(*driver_, other);
  MPersistentObject* target = other.Settings()->FindById(attr::kPrintingSettings);
  ASSERT_NE(AttributeAccess::String(target, attr::kJobUserName), nullptr);
  EXPECT_EQ(std::string(AttributeAccess::String(target, attr::kJobUserName)->Data()), "alice");
  EXPECT_EQ(std::string(AttributeAccess::String(target, attr::kJobAccountingText5)->Data()), "Audit");
  EXPECT_EQ(AttributeAccess::String(printing, attr::kJobUserName), nullptr);
}

}  // namespace
}  // namespace driver::test
