/*
 * Exercises the graphic state of a job driver and the path from drawing calls to the page writer.
 * Pen, clip and brush sit in the current bundle, the transform is reached through
 * CurrentTransform, and SaveState and RestoreState work on them as a stack. A path is begun,
 * filled with graphics, optionally ended and then closed with a mode that sends it on, which
 * starts the document if need be. Further tests cover document marks, rebinding, server handles
 * and the flags reset for reuse. Tests that need a writer load a model and settings before they
 * call StartJob.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobDriverFixture.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "model/colour/GRGBColor.h"
#include "model/core/GCountedPtr.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "winnt40/GNTOSFactory.h"
#include "writers/WriterClassIds.h"

namespace driver::test {
namespace {

using Log = std::vector<std::string>;

// A macro rather than a function, because GTEST_SKIP returns from the function it is expanded in.
// Used directly in a test body it ends the whole test, even from inside a loop.
#define LOAD_MODEL_OR_SKIP(model, writer) \
  if (!LoadModel(model, writer)) GTEST_SKIP() << "the build makes no Z410 data files"

// Gives -1 when the bundle has no pen or one that is not a GPen, so a missing pen fails a
// comparison with an expected width instead of crashing.
int16_t PenWidth(GGraphicBundle& bundle) {
  const auto* pen = dynamic_cast<const GPen*>(bundle.Pen());
  return pen == nullptr ? -1 : pen->Width();
}

// Gives a default rectangle when the clip is absent or of another kind, such as GClipToPage.
GRect ClipRect(GGraphicBundle& bundle) {
  const auto* clip = dynamic_cast<const GClipToSingleRectangle*>(bundle.Clip());
  return clip == nullptr ? GRect{} : clip->Rect();
}

// Makes a new heap object per call; callers pass it straight to AddToPath and keep no pointer to
// it.
GRectangleGraphic* Rectangle() { return new GRectangleGraphic(GRect{0, 0, 10, 10}, nullptr, 0); }

// The pen, clip and transform that a test sets and expects back.
void SetPenClipAndAngle(GJobDriver& driver, int16_t width, int16_t left, int16_t angle) {
  driver.CurrentBundle().SetPen(new GPen(width, nullptr, 0));
  driver.CurrentBundle().SetClip(new GClipToSingleRectangle(GRect{left, 0, 100, 100}, kInterior, kEvenOdd, 0));
  // The angle is changed in place, whereas the pen and clip above are replaced by new objects.
  driver.CurrentTransform().SetAngle(angle);
}

void ExpectPenClipAndAngle(GJobDriver& driver, int16_t width, int16_t left, int16_t angle) {
  EXPECT_EQ(PenWidth(driver.CurrentBundle()), width);
  EXPECT_EQ(ClipRect(driver.CurrentBundle()).left, left);
  EXPECT_EQ(driver.CurrentTransform().Angle(), angle);
}

TEST_F(JobDriverTest, TheDefaultGraphicStateDrawsWithOneOpaqueWhitePaint) {
  GGraphicBundle& bundle = driver_->CurrentBundle();
  EXPECT_EQ(bundle.Id(), attr::kGraphicState);
  const auto* pen = dynamic_cast<const GPen*>(bundle.Pen());
  const auto* brush = dynamic_cast<const GBrush*>(bundle.Brush());
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(pen->ClassId(), GPen::kClassId);
  EXPECT_EQ(pen->Width(), 1);
  EXPECT_EQ(brush->ClassId(), GBrush::kClassId);
  EXPECT_EQ(pen->Paint(), brush->Paint()) << "pen and brush share the cached paint";
  const auto* paint = dynamic_cast<const GColorPaint*>(pen->Paint());
  ASSERT_NE(paint, nullptr);
  const auto* colour = dynamic_cast<const GRGBColor*>(paint->Color());
  ASSERT_NE(colour, nullptr);
  uint8_t rgba[4] = {};
  colour->GetComponents(rgba[0], rgba[1], rgba[2], rgba[3]);
  // The components are widened to int so that a failure prints numbers instead of characters.
  EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{255, 255, 255, 255}));
  const auto* joint = dynamic_cast<const GMiterJoint*>(bundle.Joint());
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->MiterLimit(), 10.0F);
  EXPECT_NE(dynamic_cast<const GClipToPage*>(bundle.Clip()), nullptr);
  // Searched before CurrentTransform is called below, so the check sees the bundle as it was first
  // built.
  EXPECT_EQ(bundle.FindByClassId(GTransformAttribute::kClassId), nullptr) << "what is drawn takes the page's";
  const GTransformAttribute identity;
  EXPECT_TRUE(driver_->CurrentTransform().IsEquivalentTo(&identity));
}

// Shapes and text share the page's origin: a path reaches the writer without a transform
// of its own, and a caller that changes the current transform starts from the page's.
TEST_F(JobDriverTest, WhatIsDrawnOnAPageTakesThePagesTransform) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->BeginDocument(0), 0);
  // The second page shows that the 90 degree turn made on the first does not carry over.
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    GPageStart* start = driver_->CreatePageStart();
    const auto* pageTransform =
        dynamic_cast<const GTransformAttribute*>(start->GetState()->FindByClassId(GTransformAttribute::kClassId));
    ASSERT_NE(pageTransform, nullptr);
    // Copied before Put, so that the later comparison does not depend on the page start still
    // existing once it has been handed over.
    const GTransformAttribute expected(*pageTransform);
    EXPECT_EQ(driver_->Put(start), 0);
    driver_->BeginPath();
    EXPECT_TRUE(driver_->AddToPath(Rectangle()));
    driver_->EndPath();
    EXPECT_EQ(driver_->CurrentBundle().FindByClassId(GTransformAttribute::kClassId), nullptr);
    EXPECT_EQ(driver_->ClosePath(GJobDriver::kFillPathMode), 0);
    // Saved before CurrentTransform is touched, so the saved state has no transform. The restore
    // must therefore remove the one turned to 90 rather than set it back to an angle.
    driver_->SaveState();
    EXPECT_TRUE(driver_->CurrentTransform().IsEquivalentTo(&expected));
    driver_->CurrentTransform().SetAngle(90);
    ASSERT_TRUE(driver_->RestoreState());
    EXPECT_EQ(driver_->CurrentBundle().FindByClassId(GTransformAttribute::kClassId), nullptr)
        << "the state saved held no transform";
    EXPECT_EQ(driver_->Put(driver_->CreatePageEnd()), 0);
  }
}

// Restoring puts back the pen, clip and transform saved, last saved first, whatever was
// changed in place after the save; what the saved state does not hold stays as it is.
TEST_F(JobDriverTest, RestoreStatePutsBackTheSavedPenClipAndTransformLastFirst) {
  SetPenClipAndAngle(*driver_, 5, 1, 90);
  driver_->SaveState();
  SetPenClipAndAngle(*driver_, 6, 2, 180);
  driver_->SaveState();
  // Changes the pen object itself instead of replacing it. If SaveState had merely kept a pointer
  // to that pen, the first restore would bring back width 7 and not 6.
  dynamic_cast<GPen*>(driver_->CurrentBundle().Pen())->SetWidth(7);
  driver_->CurrentTransform().SetAngle(270);
  // Set after both saves, so neither saved state holds a raster operation and it must survive both
  // restores.
  driver_->CurrentBundle().SetRasterOperation(new GRasterOperation(0xCC, 0, 0));
  EXPECT_EQ(driver_->SavedStateCount(), 2u);

  ASSERT_TRUE(driver_->RestoreState());
  // The second save comes back first, with width 6, left edge 2 and angle 180; the next restore
  // gives 5, 1 and 90.
  ExpectPenClipAndAngle(*driver_, 6, 2, 180);
  ASSERT_TRUE(driver_->RestoreState());
  ExpectPenClipAndAngle(*driver_, 5, 1, 90);
  EXPECT_NE(driver_->CurrentBundle().RasterOperation(), nullptr);
  EXPECT_EQ(driver_->SavedStateCount(), 0u);
}

TEST_F(JobDriverTest, RestoringWithNoSavedStateFailsAndChangesNothing) {
  SetPenClipAndAngle(*driver_, 5, 1, 90);
  const GAttribute* pen = driver_->CurrentBundle().Pen();
  EXPECT_FALSE(driver_->RestoreState());
  // Comparing addresses shows that the failed restore did not even swap the pen for an equal copy.
  EXPECT_EQ(driver_->CurrentBundle().Pen(), pen);
  ExpectPenClipAndAngle(*driver_, 5, 1, 90);
}

// A state saved without clip restores without clip.
TEST_F(JobDriverTest, AStateSavedWithoutClipRestoresWithoutClip) {
  // TakeClip hands the clip over to the caller, who has to delete it.
  delete driver_->CurrentBundle().TakeClip();
  driver_->SaveState();
  driver_->CurrentBundle().SetClip(new GClipToPage());
  ASSERT_TRUE(driver_->RestoreState());
  EXPECT_EQ(driver_->CurrentBundle().Clip(), nullptr);
}

// A fill draws no outline and a stroke fills nothing; the path takes the state in force
// when it is finished and reaches the writer as one path, the document started first.
TEST_F(JobDriverTest, AFinishedPathReachesTheWriterAsAFillOrAStroke) {
  for (const char* model : {"z410c", "z410"}) {
    // The log is shared by both rounds, so entries of the first model must go before the exact
    // comparison below.
    log_->clear();
    LOAD_MODEL_OR_SKIP(model, kPclXl);
    UseSettings(Options({}));
    EXPECT_EQ(driver_->StartJob(), 0);
    driver_->BeginPath();
    EXPECT_TRUE(driver_->AddToPath(Rectangle()));
    EXPECT_TRUE(driver_->AddToPath(Rectangle()));
    // Set after the rectangles were added but before EndPath, so it belongs to the state the path
    // takes.
    driver_->CurrentBundle().SetPen(new GPen(3, nullptr, 0));
    driver_->EndPath();
    EXPECT_FALSE(driver_->AddToPath(Rectangle())) << "the path was ended";
    // EndPath closed the path to new graphics only; it is still current, and both rectangles added
    // before are sent.
    EXPECT_EQ(driver_->ClosePath(GJobDriver::kFillPathMode), 0);
    driver_->BeginPath();
    EXPECT_TRUE(driver_->AddToPath(Rectangle()));
    // No EndPath was called here, so ClosePath finishes the open path itself.
    EXPECT_EQ(driver_->ClosePath(GJobDriver::kStrokePathMode), 0);
    // BeginDocument was never called, so the first ClosePath starts the document, and the second
    // does not start it again. The fill is logged with pen width 0 although the current pen is 3
    // wide, while the stroke shows that 3. The refused third rectangle is missing from the count
    // of 2.
    EXPECT_EQ(*log_, (Log{"StartDocument jobCopies=1 port=1", "DrawPath graphics=2 pen=202/0 brush=251",
                          "DrawPath graphics=1 pen=201/3 brush=252"}))
        << model;
    EXPECT_EQ(driver_->JobState(), 0);
  }
}

TEST_F(JobDriverTest, ClosePathWithoutAPathOrWithAnUnknownModeSendsNothing) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_FALSE(driver_->AddToPath(Rectangle()));
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kFillPathMode), GJobDriver::kNoCurrentPath);
  driver_->BeginPath();
  // A null graphic is refused although a path is open, and the path stays open and empty.
  EXPECT_FALSE(driver_->AddToPath(nullptr));
  // Values just outside the known range on both sides are tried; a refused mode must not use up
  // the path.
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kStrokePathMode + 1), GJobDriver::kUnknownPathMode);
  EXPECT_EQ(driver_->ClosePath(-1), GJobDriver::kUnknownPathMode);
  // Refused calls must fail before the document is started, or an empty document would reach the
  // writer.
  EXPECT_TRUE(log_->empty());
  EXPECT_EQ(driver_->IsDocumentStarted(), 0);
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kStrokePathMode), 0) << "the path begun is still there";
}

TEST_F(JobDriverTest, ClosePathsSaveAndRestoreModesRunSaveStateAndRestoreState) {
  // Neither the save nor the restore mode needs a path; restoring fails here because nothing has
  // been saved.
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kRestoreStateMode), GJobDriver::kNoSavedState);
  SetPenClipAndAngle(*driver_, 5, 1, 90);
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kSaveStateMode), 0);
  SetPenClipAndAngle(*driver_, 6, 2, 180);
  EXPECT_EQ(driver_->ClosePath(GJobDriver::kRestoreStateMode), 0);
  ExpectPenClipAndAngle(*driver_, 5, 1, 90);
}

// The job start, reuse by the driver server and rebinding drop the graphic state, the
// saved states, the path and the cached paint, brush and clip.
TEST_F(JobDriverTest, TheJobsGraphicObjectsGoAtJobStartReuseAndRebinding) {
  const GPrinterKey key(nullptr, OLWString(u"Office"), OLWString(u"Z410c"), OLWString(u"LPT1:"), 0);
  // The operations run in turn on the same driver, so each round also starts from what the
  // previous one left behind.
  const std::vector<std::pair<const char*, std::function<void()>>> lifecycle = {
      {"StartJob", [&] { EXPECT_EQ(driver_->StartJob(), 0); }},
      {"PrepareForReuse", [&] { driver_->PrepareForReuse(); }},
      {"BindToPrinter", [&] { driver_->BindToPrinter(&key); }},
  };
  for (const auto& [name, operation] : lifecycle) {
    // Holds a reference of the test's own, so the paint stays valid to inspect after the driver
    // lets go of it. Counting starts at -1 for an unheld object, so one holder reads as 0.
    GCountedPtr paint(dynamic_cast<GPen*>(driver_->CurrentBundle().Pen())->Paint());
    // This already replaces the default pen, leaving the brush and the cached paint as holders
    // that the operation must make let go.
    SetPenClipAndAngle(*driver_, 9, 3, 90);
    driver_->SaveState();
    driver_->BeginPath();
    operation();
    EXPECT_EQ(paint->RefCount(), 0) << name << ": only the test holds the old paint (an unheld object counts -1)";
    EXPECT_EQ(driver_->SavedStateCount(), 0u) << name;
    EXPECT_EQ(driver_->ClosePath(GJobDriver::kFillPathMode), GJobDriver::kNoCurrentPath) << name;
    // Asking for the bundle again builds the default state, whose pen is 1 wide, in place of the
    // pen of width 9 set above.
    EXPECT_EQ(PenWidth(driver_->CurrentBundle()), 1) << name;
    EXPECT_EQ(driver_->CurrentTransform().Angle(), 0) << name;
  }
}

TEST_F(JobDriverTest, ThePageDescriptionDeviceKnowsTheMarkBeforeTheDocumentStarts) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);
  UseSettings(Options({}));
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->BeginDocument(7), 0);
  // The writer recorded this value while the document was starting, so the mark must be stored
  // before the start is sent.
  EXPECT_EQ(Writer()->markAtStart, 7);
  EXPECT_EQ(driver_->GetOutputState()->documentMark, 7);
  EXPECT_EQ(driver_->BeginDocument(9), GJobDriver::kDocumentAlreadyStarted);
  // The refused call must leave the mark alone: it stays 7 and does not become 9.
  EXPECT_EQ(Writer()->DocumentMark(), 7);
  EXPECT_EQ(driver_->StartJob(), 0);
  EXPECT_EQ(driver_->GetOutputState()->documentMark, 0) << "the output state goes with the job";
}

// Rebinding aborts a document the device still holds open, and only such a document.
TEST_F(JobDriverTest, RebindingClosesADocumentTheDeviceHoldsOpen) {
  const GPrinterKey key(nullptr, OLWString(u"Office"), OLWString(u"Z410c"), OLWString(u"LPT1:"), 0);
  for (const bool ended : {false, true}) {
    log_->clear();
    LOAD_MODEL_OR_SKIP("z410c", kPclXl);
    UseSettings(Options({}));
    EXPECT_EQ(driver_->StartJob(), 0);
    EXPECT_EQ(driver_->BeginDocument(0), 0);
    if (ended) {
      EXPECT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 0);
    }
    // Taken after the optional document end, so that entries logged by ending the document are not
    // counted as the work of rebinding.
    const size_t before = log_->size();
    driver_->BindToPrinter(&key);
    EXPECT_EQ(log_->size() - before, ended ? 0u : 1u) << "ended " << ended;
    if (!ended) {
      EXPECT_EQ(log_->back(), "AbortJob");
    }
  }
}

// Makes the fixture's job drivers for the driver server.
class ServedJobDriverFactory : public GNTOSFactory {
 public:
  explicit ServedJobDriverFactory(DriverServices* services) : services_(services) {}
  GDriver* CreateJobDriver(const GPrinterKey&) override { return new TestJobDriver(services_); }
  void GetDataFileName(OLWString& path, GDriver*) override { path = OLWString(u"C:\\Z410.GPD"); }

 private:
  // Borrowed from the fixture, whose services must outlive the drivers made with them.
  DriverServices* services_;
};

// A driver server whose factory makes the fixture's job drivers, gone with the scope.
class ServedJobDrivers {
 public:
  // The factory goes in before the server is created, and the destructor removes them in reverse
  // order.
  explicit ServedJobDrivers(DriverServices* services) {
    GOSFactory::Install(std::make_unique<ServedJobDriverFactory>(services));
    server = GDriverServer::Create();
  }
  // A copy would destroy the one shared server a second time and remove the factory early.
  ServedJobDrivers(const ServedJobDrivers&) = delete;
  ServedJobDrivers& operator=(const ServedJobDrivers&) = delete;
  ~ServedJobDrivers() {
    GDriverServer::Destroy();
    GOSFactory::Install(nullptr);
  }
  // Not to be deleted through this pointer; the static Destroy ends the server.
  GDriverServer* server = nullptr;
};

TEST_F(JobDriverTest, HandleAnswersTheServersHandleForARegisteredJobDriverOnly) {
  LOAD_MODEL_OR_SKIP("z410c", kPclXl);  // puts the data file where the factory names it
  // A handle of 0 means that no server has this driver registered.
  EXPECT_EQ(driver_->Handle(), 0u) << "no server";
  const ServedJobDrivers served(&services_);
  GDriverServer::Handle handle = 0;
  auto key = std::make_unique<GPrinterKey>(nullptr, OLWString(u"Office"), OLWString(u"Z410c"), OLWString(u"LPT1:"), 0);
  auto* registered = dynamic_cast<GJobDriver*>(served.server->AcquireJobDriver(std::move(key), handle));
  ASSERT_NE(registered, nullptr);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(registered->Handle(), handle);
  EXPECT_EQ(driver_->Handle(), 0u) << "a driver the server does not know";
  // The pointer is still used after this call, which relies on the server keeping a released
  // driver in its cache instead of deleting it.
  served.server->ReleaseJobDriver(handle);
  EXPECT_EQ(registered->Handle(), 0u) << "released, the driver waits in the cache unregistered";
}

// What the job start decides, read through the driver's getters.
std::vector<int32_t> JobFlags(const GJobDriver& driver) {
  return {driver.IsTrueTypeAsBitmap(),      driver.IsTextAsBlack(),         driver.GetRenderingMode(),
          driver.GetPostScriptDownloadMode(), driver.GetPostScriptFontMode(), driver.GetScalingSupport(),
          driver.GetDeviceLayoutFlag(),     driver.GetPageDescriptionClassId(), driver.IsPassThrough(),
          driver.IsPostScript(),            driver.GetCapabilityFlag(0),    driver.GetCapabilityFlag(1),
          driver.GetGrayMethod()};
}

// A driver the server caches for reuse must not carry the last job's decisions into the
// next printer's: every flag the job start sets is back at its value of construction.
TEST_F(JobDriverTest, ReuseClearsEveryFlagTheJobStartSet) {
  LOAD_MODEL_OR_SKIP("z410c", writers::kPostScriptWriterClassId);
  UseSettings(Options({{attr::kPSFontOption1, 1},
                       {attr::kPSFontOption2, 2},
                       {attr::kTextAsBlack, 1},
                       {attr::kPrintColorAsGray, 0},
                       {attr::kBookletPrintingChoice, 1}}));
  driver_->SetApplicationFlags(0x20000 | 0x200000);
  EXPECT_EQ(driver_->StartJob(), 0);
  // Never starts a job, so its flags show the values of construction that reuse has to bring back.
  const TestJobDriver fresh(&services_);
  // Without a difference at this point, the last comparison would pass even if PrepareForReuse
  // cleared nothing.
  ASSERT_NE(JobFlags(*driver_), JobFlags(fresh)) << "the job start decided nothing";
  driver_->PrepareForReuse();
  EXPECT_EQ(JobFlags(*driver_), JobFlags(fresh));
}

}  // namespace
}  // namespace driver::test
