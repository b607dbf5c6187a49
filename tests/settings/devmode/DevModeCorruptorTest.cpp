// The damaged DEVMODEs of the shared table fed to the merge and the validation: nothing is
// read past the bytes the record declares, no box is shown, the valid public fields are
// taken and the rest stay, and the handler keeps a valid DEVMODE of the current layout.

#include <gtest/gtest.h>

#include "DevModeCorruptions.h"
#include "DevModeTestSupport.h"
#include "FakeDevModeDriver.h"
#include "model/attributes/AttributeIds.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/WorldTest.h"

namespace devmode::test {
namespace {

class DevModeCorruptorTest : public plat::test::WorldTest {
 protected:
  // A DEVMODE of the current layout whose packed settings hold Copies 5 and symmetric
  // margins and whose public part says 5 copies; the handler under test starts with 1.
  std::vector<uint8_t> Good() {
    GNTDevModeHandler source(driver);
    Set(source, attr::kCopies, 5);
    Set(source, attr::kKZSymmetricalMargins, 1);
    EXPECT_EQ(source.Refresh(nullptr), 1);
    return CopiedOut(source);
  }

  FakeDevModeDriver driver;
};

TEST_F(DevModeCorruptorTest, DamagedDevModesMergeWhatIsValidAndLeaveAValidDevMode) {
  const std::vector<uint8_t> good = Good();
  for (const Corruption& corruption : DevModeCorruptions()) {
    SCOPED_TRACE(corruption.what);
    const CallerDevMode caller(Damaged(good, corruption));
    EXPECT_EQ(GNTDevModeHandler::IsCurrentLayout(caller.Get()), corruption.currentLayout);

    GNTDevModeHandler handler(driver);
    DWORD invalid = 0;
    (void)handler.ValidatePublic(caller.Get(), GDevModeHandler::kCheckAll, invalid);
    ASSERT_EQ(handler.MergeIn(&caller.Get()), 1);
    EXPECT_EQ(ValueIn(handler, attr::kCopies), corruption.copies);
    EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), corruption.privateSettings ? 1 : 0);
    EXPECT_EQ(ValueIn(handler, attr::kOrientation), 0);
    EXPECT_EQ(ValueIn(handler, attr::kResolutionX), 600);
    EXPECT_EQ(ValueIn(handler, attr::kPaperSize), 1);
    EXPECT_TRUE(GNTDevModeHandler::IsCurrentLayout(*handler.GetDevMode()));
    EXPECT_EQ(handler.ValidatePublic(*handler.GetDevMode(), GDevModeHandler::kCheckAll, invalid), 1) << invalid;
    EXPECT_EQ(handler.GetDevMode()->dmScale, 100);
    EXPECT_NE(handler.UnpackSettings(std::span<const uint8_t>(handler.Bytes()).subspan(GDevModeLayout::kPublicSize), 0),
              nullptr);
  }
}

}  // namespace
}  // namespace devmode::test
