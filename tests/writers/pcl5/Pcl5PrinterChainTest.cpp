// A whole job through a printer whose chain holds the PJL writer and the PCL 5 writer:
// the PJL header, the PCL 5 job and the end-of-job lines read back as one stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/media/GMedia.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRasterGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/peripherals/GPrinter.h"
#include "pipeline/pjl/GPJL.h"
#include "support/WorldTest.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace pcl5test {
namespace {

class Pcl5PrinterChain : public plat::test::WorldTest {
 protected:
  // Both writers join the printer's chain under their own device ids, so each command put to the
  // printer can reach both and their output meets in one stream.
  void SetUp() override {
    WorldTest::SetUp();
    auto* pjl = new GPJL();
    pjl->SetId(attr::kPJLDevice);
    printer.Add(pjl);
    printer.Add(new GPcl5e(OLCString("PCL5"), nullptr, nullptr, attr::kPDLDevice, GPeripheral::kDefaultAddOnListId,
                           GPeripheral::kNoAddOnType, GPeripheral::kNoAddOnProxies));
  }
  // The printer is a member and outlives TearDown, so its chain is emptied here, before the base
  // class takes down the world the writers were made in.
  void TearDown() override {
    printer.RemoveAll();
    WorldTest::TearDown();
  }
  // Success means that the chain gives back the very command it was given; another object, such as
  // an error command, fails the check. The command is held across the call so that it can still be
  // compared and asked for its class id.
  void Put(GCommand* command) {
    GCommandRef held(command);
    GCommandRef result(printer.PutCommand(command));
    EXPECT_EQ(result.Get(), command) << "command " << command->ClassId() << " failed";
  }
  // The sheet is 4960 x 7016 dots at 600 dots per inch. The printable extent is 200 dots smaller
  // each way and starts at (100, 100), which leaves a margin of 100 dots on each side.
  static GState* PageState(int16_t copies) {
    auto* state = new GState(GPeripheral::kPageStateId);
    state->Add(new GValueAttribute(copies, attr::kPageCopies));
    state->Add(new GMedia("A4", GPoint(4960, 7016), GPoint(4760, 6816), GPoint(100, 100), 0, 23, 600, 600,
                          attr::kPageMedia, 0, nullptr, "Plain"));
    return state;
  }

  // Declared before the driver and the printer, so the services are built first and destroyed
  // last.
  pipeline::test::InstalledServices services;
  pipeline::test::FakeJobDriver driver{3};
  GPrinter printer{attr::kPrinter};
};

// Eight columns by two rows at 8 bits make the 16 bytes of dataSize; the three have to agree. The
// values climb in steps of 15 to 225, which still fits a byte. ownsData is set because nothing
// here frees the array.
GBitmap ChainBitmap() {
  GBitmapDescription description;
  description.ownsData = 1;
  description.dataSize = 16;
  description.data = new uint8_t[16];
  for (uint32_t i = 0; i < 16; ++i) description.data[i] = static_cast<uint8_t>(i * 15);
  description.rectangle = {0, 0, 8, 2};
  description.bits = 8;
  return GBitmap(description);
}

TEST_F(Pcl5PrinterChain, AJobIsOnePcl5StreamBetweenThePJLLines) {
  Put(new GDocumentStart(u"Report", "J1", u"port", &driver, new GState(GPeripheral::kJobStateId), 0));
  // The page number doubles as the copy count, so the two pages send different copy commands and
  // each can be counted once below.
  for (int16_t page = 1; page <= 2; ++page) {
    Put(new GPageStart(PageState(page), 0));
    Put(new GRectangleGraphic(GRect{100, 100, 400, 300}, nullptr, 0));
    const GBitmap bitmap = ChainBitmap();
    // The 8 x 2 bitmap goes into a rectangle of 16 x 4 dots, twice its size each way.
    Put(new GRasterGraphic(bitmap, nullptr, bitmap.Bounds(), GRect{600, 600, 616, 604}, GBitmap()));
    Put(new GPageEnd(new GState(GPeripheral::kPageStateId), 0));
  }
  Put(new GDocumentEnd());

  const std::string& out = services.opener.written;
  const Parsed parsed = Parse(out);
  ASSERT_TRUE(parsed.ok()) << Dump(parsed);
  EXPECT_EQ(parsed.endLanguage, Language::kPcl);
  const std::vector<std::string> names = parsed.Names();
  const auto reset = std::find(names.begin(), names.end(), "ESC E");
  ASSERT_NE(reset, names.end());
  // The PJL header before the job reset, the end-of-job lines after the last page.
  EXPECT_GT(std::count(names.begin(), reset, "PJL"), 0);
  // The search runs backwards, so the range from rbegin to the match holds just what follows the
  // last form feed.
  const auto lastPage = std::find(names.rbegin(), names.rend(), "FF");
  ASSERT_NE(lastPage, names.rend());
  EXPECT_GT(std::count(names.rbegin(), lastPage, "PJL"), 0);
  // Each page: its copies, the rectangle's figure in the vector language and the image.
  const std::vector<std::string> lines = parsed.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ESC&l1X"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ESC&l2X"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ESC*rC"), 2);
  // ESC%B enters the vector language and ESC%A returns to PCL. The counts have to match, or the
  // commands after a figure would be read in the wrong language.
  EXPECT_EQ(std::count(names.begin(), names.end(), "ESC%B"), std::count(names.begin(), names.end(), "ESC%A"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "FF"), 2);
}

}  // namespace
}  // namespace pcl5test
