/*
 * Checks the memory budget of a page-description device, its raster operation table, its document
 * start and its stored form. The budget is first tried alone, then through a document start, which
 * sizes it from the work-space attribute and clears what was used. StartWith sends that start with
 * the fixture's driver, and the fixture's services decide whether an output channel can be opened.
 * The storage test compares the device's own fields at the end of the saved bytes.
 */
#include "pipeline/peripherals/GPageDescriptionDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pipeline/PipelineDoubles.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/WriterDouble.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/peripherals/GPrinterMemoryBudget.h"

namespace pipeline::test {
namespace {

TEST(GPrinterMemoryBudget, ReservesReleasesAndFloorsAtTheEdges) {
  struct Step {
    bool reserve;
    uint32_t bytes;
    uint32_t freeAfter;
    uint32_t usedAfter;
  };
  const uint32_t total = GPrinterMemoryBudget::kDefaultTotal;
  // The steps run on one budget, so a row builds on the row before it. Asking for more than is
  // free takes what is left and answers 0; giving back more than is used stops at 0 used, as 2000
  // against 1000 does. Used and free always add up to the total here.
  const Step steps[] = {
      {true, 1000, total - 1000, 1000}, {false, 2000, total, 0},   {true, total + 1, 0, total},
      {false, 100, 100, total - 100},   {true, 100, 0, total},     {true, 0, 0, total},
      {false, UINT32_MAX, total, 0},    {true, total, 0, total},
  };
  GPrinterMemoryBudget budget;
  for (const Step& step : steps) {
    const uint32_t free = step.reserve ? budget.Reserve(step.bytes) : budget.Release(step.bytes);
    EXPECT_EQ(free, step.freeAfter) << (step.reserve ? "reserve " : "release ") << step.bytes;
    EXPECT_EQ(budget.Used(), step.usedAfter);
    EXPECT_EQ(budget.FreeBytes(), step.freeAfter);
  }
  EXPECT_EQ(budget.Reset(), total);
  EXPECT_EQ(budget.Used(), 0u);
  // With a total of zero both limits meet, and neither call can move the budget.
  GPrinterMemoryBudget empty(0);
  EXPECT_EQ(empty.Reserve(1), 0u);
  EXPECT_EQ(empty.Release(1), 0u);
  EXPECT_EQ(GPrinterMemoryBudget().GetFontOverhead(), 1);
}

TEST(GPageDescriptionDevice, RasterOperationsRepeatEverySixteenIndices) {
  WriterDouble writer("PCLXL");
  // The table is entered by the index modulo 16: 17 reads the same entry as 1, 0 the same as 16,
  // and 65535 the same as 15.
  const std::pair<uint16_t, uint16_t> cases[] = {{1, 0x00}, {2, 0x05}, {15, 0xFC}, {16, 0xFF},
                                                 {17, 0x00}, {0, 0xFF}, {65535, 0xFC}};
  for (const auto& [index, value] : cases) EXPECT_EQ(writer.RasterOpForIndex(index), value) << index;
}

class GPageDescriptionDeviceTest : public ::testing::Test {
 protected:
  // The command is let go on return. The device keeps the driver's address, which is why the
  // driver is a member of the fixture and lives through the test.
  uint16_t StartWith(WriterDouble& writer) {
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", &driver_, nullptr, 0));
    return writer.StartDocument(static_cast<GDocumentStart*>(start.Get()));
  }
  InstalledServices services_;
  FakeJobDriver driver_{3};
};

TEST_F(GPageDescriptionDeviceTest, DocumentStartSizesTheBudgetFromTheWorkSpace) {
  struct Case {
    bool present;
    int16_t steps;
    uint32_t total;
  };
  // A step is worth 10485 bytes, so 10 steps give 104850, which is also the total without a
  // setting. Zero and negative steps give 0, and 32767 steps need the full 32-bit product.
  const Case cases[] = {{true, 10, 104850}, {false, 0, 104850}, {true, 0, 0}, {true, -5, 0}, {true, 32767, 343561995}};
  WriterDouble writer("PCLXL");
  for (const Case& c : cases) {
    // One writer serves all cases, so the setting of the case before must go first. RemoveById
    // hands the object over, and it is deleted here.
    if (MPersistentObject* old = writer.GetAttributes()->RemoveById(attr::kDriverWorkSpaceSetting)) delete old;
    if (c.present) {
      writer.GetAttributes()->Add(
          new GRangeAttribute(-100, 32767, 1, c.steps, attr::kDriverWorkSpaceSetting));
    }
    (void)writer.ReservePrinterMemory(10);
    // The reservation made just before must not survive the start, which is why nothing counts as
    // used below.
    ASSERT_EQ(StartWith(writer), 0);
    EXPECT_EQ(writer.Budget().Total(), c.total) << c.steps;
    EXPECT_EQ(writer.Budget().Used(), 0u);
    EXPECT_TRUE(writer.IsDocumentOpen());
    EXPECT_EQ(writer.GetJobDriver(), &driver_);
    EXPECT_TRUE(writer.HoldsOwnChannel());
  }
}

TEST_F(GPageDescriptionDeviceTest, NoChannelAnswers601) {
  // Must be set before the start, since that is when the channel is opened.
  services_.opener.opens = false;
  WriterDouble writer("PCLXL");
  EXPECT_EQ(StartWith(writer), GPeripheral::kChannelNotOpened);
}

TEST_F(GPageDescriptionDeviceTest, DeviceFontListsComeFromTheAttributesOrAreTheDevicesOwn) {
  WriterDouble writer("PCLXL");
  GDeviceFontListComposite* own = writer.GetDeviceFontList();
  ASSERT_NE(own, nullptr);
  auto* configured = new GDeviceFontListComposite();
  // The id is how the device finds the list among its attributes. The choice is made anew at each
  // call, so the configured list wins although the device's own was already handed out.
  configured->SetId(attr::kDeviceFontLists);
  writer.GetAttributes()->Add(configured);
  EXPECT_EQ(writer.GetDeviceFontList(), configured);
}

class GPageDescriptionDeviceFileTest : public PipelineFileTest {};

TEST_F(GPageDescriptionDeviceFileTest, DevicePartIsStoredByteExact) {
  WriterDouble writer("PCLXL");
  // Apart from the version this is the one field that isn't zero, so its place in the 18 bytes
  // shows.
  writer.SetPathIsClip(true);
  const std::vector<uint8_t> bytes = Save(&writer);
  EXPECT_EQ(bytes.size(), writer.RecursiveStoredSize());
  std::vector<uint8_t> tail;
  AppendWord(tail, 1);   // device version
  AppendWord(tail, 0);   // document open
  AppendWord(tail, 0);   // scan lines
  AppendShort(tail, 0);  // path depth
  AppendWord(tail, 1);   // path is clip
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
  std::unique_ptr<WriterDouble> restored(Restore<WriterDouble>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->PathIsClip());
  EXPECT_FALSE(restored->IsDocumentOpen());
  EXPECT_EQ(restored->GetName(), OLCString("PCLXL"));
}

}  // namespace
}  // namespace pipeline::test
