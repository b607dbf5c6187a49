// A user without the right to change the printer, on the document sheet an application
// opens: what the user makes for himself is kept on OK, the printer's shared parts are not
// touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FeaturePagesFixture.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/EventLog.h"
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

// The user's own pool stored, then damaged in its first chunk: the sheets show the
// printer's watermarks, the damage is reported once, and neither an OK without a change nor
// a cancelled sheet writes over the user's pool; a watermark the user then makes replaces it.
TEST_F(RestrictedUserSheetTest, ADamagedPoolOfTheUsersIsReportedAndKeptUntilTheUserMakesAWatermark) {
  (void)RunDocumentSheet([](plat::PropertySheet& sheet) { MakeWatermark(ShowPage(sheet, u"Effects"), u"MINE"); });
  const std::u16string key = u"Software\\Corvanne\\WM-ID\\LocalWatermarkPoolData";
  HKEY pool = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &pool), ERROR_SUCCESS);
  std::vector<BYTE> chunk(248);
  DWORD size = static_cast<DWORD>(chunk.size());
  ASSERT_EQ(RegQueryValueExW(pool, u"LocalWatermarkPool:0", nullptr, nullptr, chunk.data(), &size), ERROR_SUCCESS);
  chunk.resize(size);
  for (BYTE& byte : chunk) byte = static_cast<BYTE>(~byte);
  ASSERT_EQ(RegSetValueExW(pool, u"LocalWatermarkPool:0", 0, REG_BINARY, chunk.data(), size), ERROR_SUCCESS);

  const auto keptChunk = [&] {
    std::vector<BYTE> now(248);
    DWORD length = static_cast<DWORD>(now.size());
    EXPECT_EQ(RegQueryValueExW(pool, u"LocalWatermarkPool:0", nullptr, nullptr, now.data(), &length), ERROR_SUCCESS);
    now.resize(length);
    return now;
  };
  const auto offered = [](plat::PropertySheet& sheet) { return act::Items(ShowPage(sheet, u"Effects"), kChoice); };
  std::vector<std::u16string> items;
  (void)RunDocumentSheet([&](plat::PropertySheet& sheet) { items = offered(sheet); });
  EXPECT_EQ(std::find(items.begin(), items.end(), u"MINE"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), u"Draft"), items.end());
  (void)RunDocumentSheet([&](plat::PropertySheet& sheet) { (void)offered(sheet); }, false);
  EXPECT_EQ(keptChunk(), chunk);
  size_t reports = 0;
  for (const plat::EventLogRecord& event : plat::Current<plat::EventLog>().Records()) {
    if (event.strings.size() == 2 && event.strings[1].find(u"LocalWatermarkPool") != std::u16string::npos) ++reports;
  }
  EXPECT_EQ(reports, 1u);

  (void)RunDocumentSheet([](plat::PropertySheet& sheet) { MakeWatermark(ShowPage(sheet, u"Effects"), u"OURS"); });
  const std::unique_ptr<MPersistentObject> own = UserPool();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(HoldsWatermark(own.get(), "OURS"));
  (void)RegCloseKey(pool);
  const std::unique_ptr<MPersistentObject> printerAfter = PrinterDriverData();
  ASSERT_NE(printerAfter, nullptr);
  EXPECT_FALSE(HoldsWatermark(printerAfter->FindById(attr::kWatermarkPool), "OURS"));
}

}  // namespace
}  // namespace winnt40test
