/*
 * Runs the job driver on the Z410 model data and checks the media, page and watermark results it
 * derives from its settings. All tests but the custom-size one install document options with
 * UseSettings after loading the model, and some then adjust settings or configuration in place.
 * After that a test either asks the driver for a result directly or walks a job through StartJob,
 * BeginDocument and Put, reading the outcome from the printer log or a counting target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/MediaUnit.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GNoCommand.h"
#include "writers/WriterClassIds.h"

namespace driver::test {
namespace {

using Log = std::vector<std::string>;

constexpr int16_t kLetter = 1;

// A macro because GTEST_SKIP returns from the function it stands in: here that is the test body,
// while in a helper function only the helper would end and the test would run on.
#define LOAD_MODEL_OR_SKIP(model, writer) \
  if (!LoadModel(model, writer)) GTEST_SKIP() << "the build makes no Z410 data files"

// Counts the empty commands it is given.
class CountingTarget : public GJobTarget {
 public:
  explicit CountingTarget(int32_t* count) : count_(count) {}
  void Attach(GJobForwarder&) override {}
  bool Accepts(const GCommand&) override { return true; }
  uint16_t Take(GCommand& command) override {
    if (command.ClassId() == GNoCommand::kClassId) ++*count_;
    return 0;
  }
  void Close() override {}

 private:
  // Borrowed from the test, so the counter has to stay alive for as long as commands can reach
  // Take.
  int32_t* count_;
};

GAttributeComposite* Composite(int32_t id, std::initializer_list<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// Edge-to-edge media are inset by the configuration's page margins (1/10000 inch), the two
// exchanged for a turned medium, and never by more than half the sheet.
TEST_F(JobDriverTest, EdgeToEdgeMediaAreInsetByThePageMargins) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  AttributeAccess::SetOrAddValue(Settings(attr::kPrintingSettings), attr::kEdgeToEdge, 1);
  MPersistentObject* configuration = driver_->GetConfiguration();
  // 2500 is a quarter inch, 150 dots at 600 dpi, and 5000 is half an inch, 300 dots. Both sides
  // lose the margin, so Letter keeps 5100 - 300 = 4800 by 6600 - 600 = 6000 dots.
  configuration->Add(new GValueAttribute(2500, attr::kPageMarginX));
  configuration->Add(new GValueAttribute(5000, attr::kPageMarginY));
  std::unique_ptr<GMedia> letter = driver_->MediaForCode(kLetter);
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->Size(), GPoint(5100, 6600));
  EXPECT_EQ(letter->PrintableOrigin(), GPoint(150, 300));
  EXPECT_EQ(letter->PrintableExtent(), GPoint(4800, 6000));

  // With the margins exchanged, x loses 300 and y 150 on each side: 6600 - 600 = 6000 by 5100 -
  // 300 = 4800. The printable area given here has no part in the result.
  const GMedia turned("Turned", GPoint(6600, 5100), GPoint(6400, 4900), GPoint(100, 100), 90, 1, 600, 600,
                      attr::kPageMedia, 0, "", "Plain");
  std::unique_ptr<GMedia> inset = driver_->ApplyMargins(turned);
  EXPECT_EQ(inset->PrintableOrigin(), GPoint(300, 150));
  EXPECT_EQ(inset->PrintableExtent(), GPoint(6000, 4800));
  EXPECT_EQ(inset->Id(), attr::kPageMedia);

  // The margins are read at each call, so new values count without another UseSettings. Three
  // inches are 1800 dots, which Letter can still lose twice: 5100 - 3600 = 1500 and 6600 - 3600 =
  // 3000.
  ASSERT_TRUE(AttributeAccess::SetValue(configuration, attr::kPageMarginX, 30000));
  ASSERT_TRUE(AttributeAccess::SetValue(configuration, attr::kPageMarginY, 30000));
  letter = driver_->MediaForCode(kLetter);
  EXPECT_EQ(letter->PrintableOrigin(), GPoint(1800, 1800));
  EXPECT_EQ(letter->PrintableExtent(), GPoint(1500, 3000));
  // The label is smaller than two margins of 1800 dots, so each inset stops at half the side, 500
  // and 600, and the extent ends at zero instead of going negative.
  const GMedia label("Label", GPoint(1000, 1200), GPoint(1000, 1200), GPoint(0, 0), 0, 90, 600, 600,
                     attr::kPageMedia, 0, "", "Labels");
  inset = driver_->ApplyMargins(label);
  EXPECT_EQ(inset->PrintableOrigin(), GPoint(500, 600));
  EXPECT_EQ(inset->PrintableExtent(), GPoint(0, 0));
}

TEST_F(JobDriverTest, AMediaCodeWithoutMediumLeavesThePaperSize) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  ASSERT_TRUE(AttributeAccess::SetValue(Settings(attr::kPrintingSettings), attr::kPaperSize, 23));
  // The lookup gives null for code 23. BuildJobSettings then keeps the number but adds no page
  // medium, so readers of the job settings must allow for its absence.
  EXPECT_EQ(driver_->MediaForCode(23), nullptr);
  std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
  EXPECT_EQ(AttributeAccess::Value(job.get(), attr::kPaperSize), 23);
  EXPECT_EQ(job->FindById(attr::kPageMedia), nullptr);
}

// A letterhead first page printed alone goes duplex, and its back side is put empty.
TEST_F(JobDriverTest, ALetterheadFirstPageGetsAnEmptyBackSide) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  auto* options = Options({{attr::kInputBin, 2}});
  options->Add(new GStringAttribute("Letterhead", attr::kMediaType));
  UseSettings(options);
  AttributeAccess::SetOrAddValue(Settings(attr::kPhysicalSettings), attr::kAlternativeLetterheadMode, 1);
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->BeginDocument(0), 0);
  EXPECT_EQ(driver_->Put(driver_->CreatePageStart()), 0);
  EXPECT_EQ(driver_->Put(driver_->CreatePageEnd()), 0);
  EXPECT_EQ(driver_->ApplyLetterheadMedia(), 0);
  // The second call finds the back side already put and adds nothing: the log holds one extra
  // StartPage and EndPage pair, not two.
  EXPECT_EQ(driver_->ApplyLetterheadMedia(), 0);
  EXPECT_EQ(*log_, (Log{"StartDocument jobCopies=1 port=1", "StartPage bin=2 media=Letter/Letterhead duplex=2",
                        "EndPage pageCopies=1", "StartPage bin=2 media=Letter/Letterhead duplex=0",
                        "EndPage pageCopies=1"}));
}

TEST_F(JobDriverTest, TheSelectedWatermarkIsACopyOfItsPoolRecord) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  // A value of 2 stands for no watermark. The driver reports it when the option says so and also
  // when the chosen name has no record in the pool, as with Missing; 0 and 1 are kept once the
  // record is found.
  struct Case {
    int16_t firstPageOnly;
    const char* name;
    int16_t expected;
    const char* expectedName;
  };
  for (const Case& c : {Case{1, "Draft", 1, "Draft"}, Case{0, "Draft", 0, "Draft"}, Case{2, "Draft", 2, nullptr},
                        Case{1, "Missing", 2, nullptr}}) {
    auto* options = Options({});
    options->Add(Composite(attr::kSelectedWatermark, {new GValueAttribute(c.firstPageOnly, attr::kWMFirstPageOnly),
                                                      new GValueAttribute(1, attr::kSelectedWatermarkFlag),
                                                      new GStringAttribute(c.name, attr::kSelectedWatermarkName)}));
    UseSettings(options);
    Settings(attr::kDriverData)
        ->Add(Composite(attr::kWatermarkPool,
                        {Composite(attr::kWatermarkRecord, {new GStringAttribute("Draft", attr::kWatermarkName)})}));
    std::unique_ptr<MPersistentObject> selected = driver_->GetSelectedWatermark();
    EXPECT_EQ(selected->Id(), attr::kSelectedWatermark);
    EXPECT_EQ(AttributeAccess::Value(selected.get(), attr::kWMFirstPageOnly), c.expected);
    const OLCString* name = AttributeAccess::String(selected.get(), attr::kWatermarkName);
    EXPECT_EQ(name == nullptr ? std::string("-") : std::string(name->Data()),
              c.expectedName == nullptr ? "-" : c.expectedName);
    // HasWatermark goes by the option alone: for Missing it gives 1 although the selected
    // watermark above reports 2.
    EXPECT_EQ(driver_->HasWatermark(), c.firstPageOnly != 2 ? 1 : 0);
    std::unique_ptr<MPersistentObject> job = driver_->BuildJobSettings();
    EXPECT_EQ(AttributeAccess::Value(job->FindById(attr::kSelectedWatermark), attr::kWMFirstPageOnly), c.expected);
  }
}

TEST_F(JobDriverTest, ScaledPagesAreMarkedAndGetOneEmptyCommandEach) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  struct Case {
    GPeripheral::PageScale scale;
    bool scaled;
  };
  // A factor of 0 is treated like 1: the page is not scaled. GetScalingSupport is 1 in all three
  // cases, whatever the factor.
  for (const Case& c : {Case{{0.5F, 0.5F}, true}, Case{{1.0F, 1.0F}, false}, Case{{0.0F, 0.0F}, false}}) {
    UseSettings(Options({}));
    Writer()->SetScaling(true, c.scale);
    int32_t emptyCommands = 0;
    driver_->Forwarder().Attach(std::make_unique<CountingTarget>(&emptyCommands));
    EXPECT_EQ(driver_->StartJob(), 0);
    EXPECT_EQ(driver_->GetScalingSupport(), 1);
    EXPECT_EQ(driver_->BeginDocument(0), 0);
    for (int32_t page = 1; page <= 2; ++page) {
      EXPECT_EQ(driver_->Put(driver_->CreatePageStart()), 0);
      EXPECT_EQ(driver_->IsPageScaled(), c.scaled);
      EXPECT_EQ(driver_->SendNoCommand(), 0);
      EXPECT_EQ(driver_->SendNoCommand(), 0);
      // The second SendNoCommand on a page succeeds without sending, so the count is 1 after the
      // first page and 2 after the second. Unscaled pages get their command as well.
      EXPECT_EQ(emptyCommands, page);
      EXPECT_EQ(driver_->Put(driver_->CreatePageEnd()), 0);
    }
    EXPECT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 0);
  }
}

TEST_F(JobDriverTest, SetMediaRotationTakesThePoolsMediumAtTheNewRotation) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  GMedia media("Letter", GPoint(6600, 5100), GPoint(6400, 4900), GPoint(100, 100), 90, kLetter, 600, 600,
               attr::kPageMedia, 0, "", "Bond");
  // Rotation and geometry come from the pool's Letter, so 6600 by 5100 becomes 5100 by 6600, while
  // the id and the Bond type stay those of the medium passed in.
  driver_->SetMediaRotation(media, 0);
  EXPECT_EQ(media.Rotation(), 0);
  EXPECT_EQ(media.Size(), GPoint(5100, 6600));
  EXPECT_EQ(media.Id(), attr::kPageMedia);
  EXPECT_STREQ(media.MediaType().Data(), "Bond");
  driver_->SetMediaRotation(media, 270);
  EXPECT_EQ(media.Rotation(), 270);
  EXPECT_EQ(media.Size(), GPoint(6600, 5100));
  EXPECT_EQ(media.PrintableExtent(), GPoint(6400, 4900));
  EXPECT_STREQ(media.MediaType().Data(), "Bond");
  // A medium the pool does not hold stays as it is.
  GMedia unknown("Odd", GPoint(3000, 4000), GPoint(2800, 3800), GPoint(100, 100), 0, 99, 600, 600,
                 attr::kPageMedia, 0, "", "");
  driver_->SetMediaRotation(unknown, 90);
  EXPECT_EQ(unknown.Rotation(), 0);
  EXPECT_EQ(unknown.Size(), GPoint(3000, 4000));
}

// A custom size is duplexable when it lies within the printer's duplex limits turned as the
// document is: a landscape document's custom size is measured against the turned limits
// (A5 to Legal at 600 dpi), so it is duplexable exactly when it is in portrait.
TEST_F(JobDriverTest, ACustomSizesDuplexLimitsTurnWithTheDocument) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  // IsDuplexableSize finds the custom codes through the default settings, so both sizes go there;
  // the list is created when the model brings none.
  MPersistentObject* defaults = driver_->GetDefaultSettings();
  ASSERT_NE(defaults, nullptr);
  MPersistentObject* sizes = defaults->FindById(attr::kCustomMediaSizes);
  if (sizes == nullptr) {
    sizes = new GAttributeComposite(attr::kCustomMediaSizes);
    defaults->Add(sizes);
  }
  constexpr int16_t kCard = 0x4001;   // 7 by 10 inches
  constexpr int16_t kStrip = 0x4002;  // 3 by 10 inches: narrower than A5
  // The card is 4200 by 6000 dots, between A5 at about 3496 by 4961 and Legal at 5100 by 8400. The
  // strip's 300 hundredths are 1800 dots, below the 3496 minimum.
  sizes->Add(new GCustomMediaSize(kCard, OLCString("Card"), kHundredthsOfInch, 700, 1000, 0));
  sizes->Add(new GCustomMediaSize(kStrip, OLCString("Strip"), kHundredthsOfInch, 300, 1000, 0));
  for (const int16_t orientation : {0, 90, 270}) {
    SCOPED_TRACE(orientation);
    GAttributeComposite settings(attr::kPrintingSettings);
    settings.Add(new GValueAttribute(orientation, attr::kOrientation));
    auto* resolution = new GAttributeComposite(attr::kResolution);
    resolution->Add(new GValueAttribute(600, attr::kResolutionX));
    resolution->Add(new GValueAttribute(600, attr::kResolutionY));
    settings.Add(resolution);
    EXPECT_TRUE(driver_->IsDuplexableSize(kCard, &settings));
    EXPECT_FALSE(driver_->IsDuplexableSize(kStrip, &settings));
  }
}

}  // namespace
}  // namespace driver::test
