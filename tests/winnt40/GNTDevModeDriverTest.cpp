/*
 * Hands DEVMODEs to a loaded UI driver and reads the outcome back from the bytes the handler
 * copies out, from the printing settings in the driver's tree and from the handler's resolution.
 * The cases cover the default DEVMODE, a caller's fields that the model accepts or refuses, and an
 * application that gets the public part alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UIDriverFixture.h"
#include "driver/GApplicationFlags.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "settings/devmode/GDevModeLayout.h"
#include "settings/devmode/GNTDevModeHandler.h"

namespace winnt40test {
namespace {

// The DEVMODE handler at work on a real driver object: every public field it takes is
// checked against the Z410c model through the driver's own answers.
class GNTDevModeDriverTest : public LoadedUIDriverTest {
 protected:
  // The buffer is sized for the public and private parts together, because CopyOut is given no
  // length to stop at.
  std::vector<BYTE> CurrentDevMode() {
    std::vector<BYTE> bytes(GDevModeLayout::kTotalSize);
    EXPECT_EQ(driver_->GetDevModeHandler()->CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data())), 1);
    return bytes;
  }
  std::optional<int16_t> Printing(int32_t id) {
    return AttributeAccess::Value(driver_->GetDevModeSettings()->FindById(attr::kPrintingSettings), id);
  }
};

TEST_F(GNTDevModeDriverTest, TheDefaultDevModeNamesThePrinterAndTheLocalesPaper) {
  const std::vector<BYTE> bytes = CurrentDevMode();
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(bytes.data());
  EXPECT_EQ(std::u16string(devMode->dmDeviceName), kPrinter);
  EXPECT_EQ(devMode->dmSize, GDevModeLayout::kPublicSize);
  EXPECT_EQ(devMode->dmDriverExtra, GDevModeLayout::kDriverExtra);
  uint16_t paper = 0;
  ASSERT_EQ(driver_->MediaCodeToPaperId(driver_->GetDefaultMediaForLocale(), paper), 1);
  EXPECT_EQ(devMode->dmPaperSize, paper);
  EXPECT_EQ(driver_->GetDevModeHandler()->GetResolutionX(), 600);
}

// A caller's public fields are taken when the model has what they ask for.
TEST_F(GNTDevModeDriverTest, ACallersFieldsAreCheckedAgainstTheModel) {
  struct Case {
    int16_t paper;
    int16_t quality;
    int16_t copies;
    int16_t expectedPaper;
    int16_t expectedResolution;
  };
  const int16_t localePaper = driver_->GetDefaultMediaForLocale();
  const Case cases[] = {
      {9, 1200, 2, 9, 1200},          // A4 and 1200 dpi: both in the model
      {8, 300, 3, localePaper, 600},  // A3 is not mapped, 300 dpi not offered
  };
  for (const Case& c : cases) {
    // Going back to the printer's default keeps the paper, resolution and copies of one case from
    // carrying over into the next.
    ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
    std::vector<BYTE> bytes = CurrentDevMode();
    auto* devMode = reinterpret_cast<DEVMODEW*>(bytes.data());
    // The bits are added to those of the default DEVMODE, so its other fields stay marked as set.
    devMode->dmFields |= DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COPIES;
    devMode->dmPaperSize = c.paper;
    devMode->dmPrintQuality = c.quality;
    devMode->dmYResolution = c.quality;
    devMode->dmCopies = c.copies;
    // A refused field does not make the call fail: in the second case paper 8 and 300 dpi give way
    // to the locale's paper and 600, while the 3 copies are still taken.
    EXPECT_NE(driver_->SetDevMode(devMode), 0);
    EXPECT_EQ(Printing(attr::kPaperSize), c.expectedPaper) << c.paper;
    EXPECT_EQ(Printing(attr::kCopies), c.copies) << c.paper;
    EXPECT_EQ(driver_->GetDevModeHandler()->GetResolutionX(), c.expectedResolution) << c.paper;
  }
}

TEST_F(GNTDevModeDriverTest, APublicOnlyApplicationGetsThePublicPartAlone) {
  // The flag is set before this driver is made; the fixture's own driver was created without it.
  GApplicationFlags::Set(0x40000);
  std::unique_ptr<GNTUIDriver> publicOnly = MakeDriver(nullptr);
  ASSERT_EQ(publicOnly->SetDevMode(nullptr), 1);
  // The 0xEE filling makes a write past the public part visible, which a zeroed buffer could hide.
  std::vector<BYTE> bytes(GDevModeLayout::kTotalSize, 0xEE);
  ASSERT_EQ(publicOnly->GetDevModeHandler()->CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data())), 1);
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(bytes.data());
  EXPECT_EQ(devMode->dmSize, GDevModeLayout::kPublicSize);
  EXPECT_EQ(devMode->dmDriverExtra, 0);
  EXPECT_EQ(bytes[GDevModeLayout::kPublicSize], 0xEE);
}

}  // namespace
}  // namespace winnt40test
