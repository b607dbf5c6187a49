/*
 * Pins down the last bytes that GPJL and GPrinter store, then reads the objects back, so a field
 * added at the end or moved there breaks these tests.
 */
#include "pipeline/pjl/GPJL.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/media/GMedia.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/peripherals/GPrinter.h"

namespace pipeline::test {
namespace {

class GPJLFileTest : public PipelineFileTest {};

TEST_F(GPJLFileTest, MediaStateAndJobNameAreStoredAfterTheComposite) {
  GPJL pjl;
  pjl.SetId(attr::kPJLDevice);
  GMedia media("A4", GPoint(100, 140), GPoint(90, 130), GPoint(5, 5), 0, 23, 600, 600, attr::kPageMedia, 0, nullptr,
               nullptr);
  EXPECT_EQ(pjl.SetMedia(&media), 0);
  const std::vector<uint8_t> bytes = Save(&pjl);
  EXPECT_EQ(bytes.size(), pjl.RecursiveStoredSize());
  // One word takes four bytes, which is why the tail is cut at end() - 4.
  std::vector<uint8_t> tail;
  AppendWord(tail, 0);  // the job name: no job yet, so empty
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), tail);
  std::unique_ptr<GPJL> restored(Restore<GPJL>(bytes));
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(restored->MediaState(), nullptr);
  EXPECT_EQ(restored->MediaState()->Count(), 1);
  EXPECT_NE(restored->MediaState()->FindById(attr::kPageMedia), nullptr);
  // Nothing here sets this flag, so true is what a restored object starts with.
  EXPECT_TRUE(restored->FlushesAfterHeader());
}

TEST_F(GPJLFileTest, PrinterModeIsStoredLastAfterItsVersion) {
  GPrinter printer(attr::kPrinter);
  printer.SetPrinterMode(5);
  const std::vector<uint8_t> bytes = Save(&printer);
  EXPECT_EQ(bytes.size(), printer.RecursiveStoredSize());
  std::vector<uint8_t> tail;
  AppendWord(tail, 1);
  AppendWord(tail, 5);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), tail);
  std::vector<uint8_t> otherVersion = bytes;
  // The version word begins eight bytes from the end. Changing its first byte makes it differ from
  // 1, and the mode 5 behind it must then be ignored in favour of the default, without failing the
  // restore.
  otherVersion[otherVersion.size() - 8] = 2;
  std::unique_ptr<GPrinter> restored(Restore<GPrinter>(otherVersion));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->PrinterMode(), GPrinter::kDefaultPrinterMode);
}

}  // namespace
}  // namespace pipeline::test
