#include "model/attributes/AttributeAccess.h"
#include "pipeline/filters/spooling/GManualDuplexFilter.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MCountedRef.h"
#include "model/media/GBin.h"
#include "model/media/GMedia.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

// Manual duplex configured, no duplex unit; the printer's input device holds trays 1 and
// 6, tray 1 taking one sheet at a time.
class ManualDuplexFilterTest : public SpoolingTest {
 protected:
  void SetUp() override {
    SpoolingTest::SetUp();
    configuration_.Add(new GValueAttribute(3, attr::kManualDuplex));
    configuration_.Add(new GValueAttribute(0, attr::kDuplexUnitInstalled));
    auto* trays = new GAttributeComposite();
    trays->Add(new GTray(OLCString("Tray 1"), 1, 0, 0, 1, 0, nullptr, attr::kTray));
    trays->Add(new GTray(OLCString("Tray 6"), 6, 0, 0, 250, 0, nullptr, attr::kTray));
    auto* input = new GPaperHandlingDevice(OLCString("Input"), GPaperHandlingDevice::kInputDevice, 0, 1, 0, 0, 0);
    input->AddConfiguration(1, trays);
    auto* pool = new GAttributeComposite();
    pool->SetId(attr::kBinPool);
    pool->Add(input);
    configuration_.Add(pool);
    driver.configuration = &configuration_;
  }
  void TearDown() override {
    driver.configuration = nullptr;
    SpoolingTest::TearDown();
  }
  static GState* DuplexState(int16_t duplex, std::vector<std::pair<int32_t, int16_t>> more = {}) {
    more.emplace_back(attr::kDuplex, duplex);
    return DocumentState(more);
  }
  // Runs pages through the filter: the flush brings the first pass, the end the second.
  std::pair<std::string, std::string> RunPasses(GManualDuplexFilter& filter, GState* state,
                                                std::vector<GState*> pages) {
    const std::string first = Order(RunJob(filter, state, std::move(pages), new FlushCommand()));
    return {first, Order(Put(filter, new GDocumentEnd()))};
  }
  // An installed output device of the pool with the bin; the bin.
  GBin* AddOutputBin(int16_t number) {
    auto* bin = new GBin(OLCString("Top bin"), number, attr::kBin);
    auto* bins = new GAttributeComposite();
    bins->Add(bin);
    auto* output = new GPaperHandlingDevice(OLCString("Output"), GPaperHandlingDevice::kOutputDevice, 0, 1, 0, 0, 0);
    output->AddConfiguration(1, bins);
    static_cast<GAttributeComposite*>(configuration_.FindById(attr::kBinPool))->Add(output);
    return bin;
  }
  GConfiguration configuration_;
};

// The orientations of the page starts of an emitted document, in order.
std::vector<int16_t> PageOrientations(const GCommandRef& document) {
  std::vector<int16_t> orientations;
  for (const MCountedRef& page : Children(document.Get())) {
    if (!page->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) continue;
    for (const MCountedRef& command : Children(static_cast<GCommand*>(page.Get()))) {
      if (command->ClassId() != GPageStart::kClassId) continue;
      orientations.push_back(
          AttributeAccess::Value(static_cast<GPageStart*>(command.Get())->GetState(), attr::kOrientation).value_or(-1));
    }
  }
  return orientations;
}

// The reinsertion tray is found and no output bin tells how sheets are delivered: the
// second pass takes the odd pages ascending, the first the even ones descending.
TEST_F(ManualDuplexFilterTest, FivePagesGetABlankAndComeOutInTwoPasses) {
  GManualDuplexFilter filter(1);
  const auto [first, second] = RunPasses(filter, DuplexState(2), NumberedPages(5));
  EXPECT_EQ(filter.EndOrder(), GManualDuplexFilter::kOddAscending);
  EXPECT_EQ(filter.FlushOrder(), GManualDuplexFilter::kEvenDescending);
  EXPECT_EQ(first, "S b 4 2 F");
  EXPECT_EQ(second, "1 3 5 E");
}

// How the output bin delivers the sheets is its value after capacity and level (1 face
// down): with it the second pass takes the odd pages last to first, without it first to
// last; the bin's first value says nothing about the delivery.
TEST_F(ManualDuplexFilterTest, TheOutputBinsDeliveryValueOrdersThePasses) {
  const struct {
    int32_t firstValue;
    int32_t deliveryValue;
    int32_t endOrder;
    std::string passes;
  } cases[] = {
      {0, 1, GManualDuplexFilter::kOddDescending, "S b 4 2 F | 5 3 1 E"},
      {1, 0, GManualDuplexFilter::kOddAscending, "S b 4 2 F | 1 3 5 E"},
  };
  GBin* bin = AddOutputBin(1);
  for (const auto& c : cases) {
    bin->SetFirstValue(c.firstValue);
    bin->SetThirdValue(c.deliveryValue);
    GManualDuplexFilter filter(1);
    const auto [first, second] = RunPasses(filter, DuplexState(2, {{attr::kOutputBin, 1}}), NumberedPages(5));
    EXPECT_EQ(filter.EndOrder(), c.endOrder) << "delivery value " << c.deliveryValue;
    EXPECT_EQ(first + " | " + second, c.passes) << "delivery value " << c.deliveryValue;
  }
}

TEST_F(ManualDuplexFilterTest, EachPassIsEmittedForEveryJobCopy) {
  GManualDuplexFilter filter(1);
  const auto [first, second] = RunPasses(filter, DuplexState(2, {{attr::kJobCopies, 2}}), NumberedPages(5));
  EXPECT_EQ(first, "S b 4 2 b 4 2 F");
  EXPECT_EQ(second, "1 3 5 1 3 5 E");
}

// One page prints exactly once, in the first pass; the printer is told manual duplex is
// not under way, and no flush command goes out.
TEST_F(ManualDuplexFilterTest, OnePagePrintsExactlyOnce) {
  configuration_.Add(new GValueAttribute(1, attr::kManualDuplexActive));
  for (const int16_t tray : {int16_t{0}, int16_t{1}, int16_t{9}}) {
    GManualDuplexFilter filter(tray);
    AttributeAccess::SetOrAddValue(&configuration_, attr::kManualDuplexActive, 1);
    const auto [first, second] = RunPasses(filter, DuplexState(2), NumberedPages(1));
    EXPECT_EQ(first + " | " + second, "S 1 | E") << "reinsertion tray " << tray;
    EXPECT_EQ(AttributeAccess::Number(&configuration_, attr::kManualDuplexActive), 0);
  }
}

TEST_F(ManualDuplexFilterTest, ADocumentEndWithoutAFlushEmitsBothPasses) {
  GManualDuplexFilter filter(1);
  EXPECT_EQ(Order(RunJob(filter, DuplexState(2), NumberedPages(3))), "S b 2 1 3 E");
}

// The printer is told to print one side; a long-edge document's first-pass pages are
// turned halfway, a short-edge one's are not.
TEST_F(ManualDuplexFilterTest, FirstPassPagesAreTurnedForLongEdgeBinding) {
  for (const int16_t duplex : {int16_t{1}, int16_t{2}}) {
    GManualDuplexFilter filter(1);
    GState* state = DuplexState(duplex);
    const MCountedRef held(state);
    std::vector<GState*> pages;
    std::vector<MCountedRef> kept;
    for (int16_t i = 1; i <= 2; ++i) {
      pages.push_back(PageState(i, {{attr::kOrientation, 90}, {attr::kInputBin, 18}}));
      kept.emplace_back(pages.back());
    }
    const auto passes = RunPasses(filter, state, pages);
    EXPECT_EQ(AttributeAccess::Value(pages[0], attr::kOrientation), 90) << "second-pass page";
    EXPECT_EQ(AttributeAccess::Value(pages[1], attr::kOrientation), duplex == 2 ? 270 : 90) << "first-pass page";
    EXPECT_EQ(AttributeAccess::Value(pages[1], attr::kInputBin), 6) << "the manual feed is taken from tray 6";
  }
}

// Manual duplex 1 and a bin that delivers face up put the odd pages in the first pass, so
// a long-edge document's first page is turned; a one-page document has no back to bind
// to, and its page prints upright.
TEST_F(ManualDuplexFilterTest, AOnePageDocumentPrintsUpright) {
  AttributeAccess::SetOrAddValue(&configuration_, attr::kManualDuplex, 1);
  AddOutputBin(1);
  for (const int pages : {2, 1}) {
    GManualDuplexFilter filter(1);
    std::vector<GState*> states;
    for (int16_t i = 1; i <= pages; ++i) states.push_back(PageState(i, {{attr::kOrientation, 90}}));
    const GCommandRef first =
        RunJob(filter, DuplexState(2, {{attr::kOutputBin, 1}}), std::move(states), new FlushCommand());
    EXPECT_EQ(filter.FlushOrder(), GManualDuplexFilter::kOddAscending);
    EXPECT_EQ(PageOrientations(first), std::vector<int16_t>{static_cast<int16_t>(pages == 1 ? 90 : 270)})
        << pages << " pages";
    const GCommandRef end = Put(filter, new GDocumentEnd());
  }
}

TEST_F(ManualDuplexFilterTest, LabelsWithADuplexUnitLeaveTheFilterOffAndThePrinterSimplex) {
  AttributeAccess::SetOrAddValue(&configuration_, attr::kDuplexUnitInstalled, 1);
  GState* state = DuplexState(2);
  auto* media = new GMedia();
  media->SetId(attr::kPageMedia);
  media->SetMediaType(OLCString("Labels"));
  state->Add(media);
  const MCountedRef held(state);
  GManualDuplexFilter filter(1);
  EXPECT_EQ(Order(RunJob(filter, state, NumberedPages(2))), "(no document)");
  EXPECT_EQ(AttributeAccess::Value(state, attr::kDuplex), 0);
  EXPECT_EQ(AttributeAccess::Value(state, attr::kHostCopies), 1);
}

TEST_F(ManualDuplexFilterTest, StoresItsReinsertionTray) {
  GManualDuplexFilter filter(4);
  const std::string path = "C:\\duplex.bin";
  {
    OLBinaryFile file(path.c_str(), "wb+");
    OLSaveObjectToFile(file, &filter);
  }
  OLBinaryFile file(path.c_str(), "rb");
  OLCollectable* object = nullptr;
  OLRestoreObjectFromFile(file, object);
  std::unique_ptr<OLCollectable> restored(object);
  auto* duplex = dynamic_cast<GManualDuplexFilter*>(restored.get());
  ASSERT_NE(duplex, nullptr);
  EXPECT_EQ(duplex->ReinsertionTray(), 4);
  EXPECT_TRUE(duplex->IsEquivalentTo(&filter));
}

}  // namespace
}  // namespace pipeline::test
