// A user without the right to change the printer, on the document sheet an application
// opens: what the user makes for himself is kept on OK, the printer's shared parts are not
// touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FeaturePagesFixture.h"
#include "driver/AttributeAccess.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/UserActions.h"
#include "winnt40/GNTDriver.h"

namespace winnt40test {
namespace {

namespace act = plat::ui;

constexpr int kChoice = 6011;
constexpr int kEdit = 6013;
constexpr WORD kDetails = 5000;
constexpr int kNew = 5003;
constexpr int kMessage = 5006;

bool HoldsWatermark(MPersistentObject* pool, const char* name) {
  return pool != nullptr && GNTDriver::FindWatermarkByName(OLCString(name), pool) != nullptr;
}

class RestrictedUserSheetTest : public FeaturePagesTest {
 protected:
  void SetUp() override {
    FeaturePagesTest::SetUp();
    ASSERT_TRUE(GOSFactory::Instance()->SetPrinterString(driver_.get(), OLWString(u"PrinterUUID"), OLWString(u"WM-ID")));
    GivePrinterItsWatermarks();
    BecomeUserWithoutAdministration();
  }
  // The administrator opens Watermark Details once: the printer keeps the predefined
  // watermarks as its shared pool.
  void GivePrinterItsWatermarks() {
    (void)RunDocumentSheet([](plat::PropertySheet& sheet) {
      plat::Current<plat::DialogScripts>().QueueById(kDetails,
                                                     [](HWND dialog) { EXPECT_TRUE(act::Click(dialog, IDOK)); });
      EXPECT_TRUE(act::Click(ShowPage(sheet, u"Effects"), kEdit));
    });
    const std::unique_ptr<MPersistentObject> printer = PrinterDriverData();
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(HoldsWatermark(printer->FindById(attr::kWatermarkPool), "Draft"));
  }
  std::unique_ptr<MPersistentObject> UserPool() {
    return GOSFactory::Instance()->LoadNamedObject(driver_.get(), driver_->GetLocalWatermarkPoolPath(), 0);
  }
  std::unique_ptr<MPersistentObject> PrinterDriverData() {
    const OLWString name(std::to_string(attr::kDriverData).c_str(), OLWString::ascii);
    return GOSFactory::Instance()->LoadNamedObject(driver_.get(), name, 0);
  }
};

// Makes a watermark of that text in Watermark Details and leaves it chosen.
void MakeWatermark(HWND effects, const std::u16string& text) {
  plat::Current<plat::DialogScripts>().QueueById(kDetails, [&](HWND dialog) {
    EXPECT_TRUE(act::Click(dialog, kNew));
    EXPECT_TRUE(act::Type(dialog, kMessage, text));
    EXPECT_TRUE(act::Leave(dialog, kMessage));
    EXPECT_TRUE(act::Click(dialog, IDOK));
  });
  ASSERT_TRUE(act::Click(effects, kEdit));
  EXPECT_EQ(act::Text(effects, kChoice), text);
}

TEST_F(RestrictedUserSheetTest, AWatermarkMadeOnAnApplicationsSheetIsKeptInTheUsersOwnPool) {
  const std::unique_ptr<MPersistentObject> printerBefore = PrinterDriverData();
  const std::vector<BYTE> saved =
      RunDocumentSheet([](plat::PropertySheet& sheet) { MakeWatermark(ShowPage(sheet, u"Effects"), u"CONFIDENTIAL"); });
  const std::unique_ptr<MPersistentObject> own = UserPool();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(HoldsWatermark(own.get(), "CONFIDENTIAL"));
  // The printer's own data is not written from a sheet without the right to.
  const std::unique_ptr<MPersistentObject> printerAfter = PrinterDriverData();
  EXPECT_EQ(printerAfter == nullptr, printerBefore == nullptr);
  if (printerAfter != nullptr) {
    EXPECT_FALSE(HoldsWatermark(printerAfter->FindById(attr::kWatermarkPool), "CONFIDENTIAL"));
  }
  // The next sheet still offers it, and the DEVMODE still chooses it.
  (void)RunDocumentSheetOver(saved, [](plat::PropertySheet& sheet) {
    HWND effects = ShowPage(sheet, u"Effects");
    const std::vector<std::u16string> items = act::Items(effects, kChoice);
    EXPECT_NE(std::find(items.begin(), items.end(), u"CONFIDENTIAL"), items.end());
    EXPECT_EQ(act::Text(effects, kChoice), u"CONFIDENTIAL");
  });
}

}  // namespace
}  // namespace winnt40test
