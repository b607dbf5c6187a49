/*
 * Calls the driver's exported entry points directly and follows the driver object behind the
 * printer through counters of objects made, released and deleted. An ordinary call takes the
 * object from the server and releases it before returning, whereas a CREATEDCPRE document event
 * leaves it in the event table until DELETEDC. Calls with bad arguments must fail without making
 * an object. The fixture attaches the module first, because the server and the table exist only
 * while it is attached.
 */
#include "winnt40/EntryPoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "driver/GDriverServer.h"
#include "platform/system/LastError.h"
#include "winnt40/GDocumentEventTable.h"
#include "winnt40/GDriverModule.h"

namespace winnt40test {
namespace {

class EntryPointsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Attach();
  }
  void TearDown() override {
    if (printer_ != nullptr) ClosePrinter(printer_);
    ModuleTest::TearDown();
  }
  // Opens the printer on first use and then returns the same handle. The document event tests
  // depend on this, because the table finds an entry by its printer handle; a fresh handle for
  // each call would not match the one given with CREATEDCPRE.
  HANDLE Office() {
    if (printer_ == nullptr) printer_ = Open(u"Office", 0);
    return printer_;
  }
  INT Event(HANDLE printer, INT event) { return DrvDocumentEvent(printer, nullptr, event, 0, nullptr, 0, nullptr); }

  HANDLE printer_ = nullptr;
};

TEST_F(EntryPointsTest, ThePartsExamples) {
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
  DRIVER_UPGRADE_INFO_2 upgrade{};
  upgrade.pPrinterName = const_cast<LPWSTR>(u"Office");
  upgrade.pOldDriverDirectory = const_cast<LPWSTR>(u"C:\\OLD");
  // Cleared first, so an error code left by an earlier call cannot satisfy the check.
  SetLastError(0);
  // Both strings are set, so this refusal differs from the missing name and missing directory
  // cases below, which use level 1.
  EXPECT_EQ(DrvUpgradePrinter(2, reinterpret_cast<LPBYTE>(&upgrade)), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(KZDrv_RegisterExtension("No Such Printer", nullptr, "KZEXT.DLL", 0), 1);
  EXPECT_EQ(Counts().made, 0);
}

// Every null or short argument gets the entry point's failure value (and, where the
// caller is told why, ERROR_INVALID_PARAMETER) before anything is built or read.
TEST_F(EntryPointsTest, NullAndShortArgumentsGetTheFailureValue) {
  // A full-sized sheet record whose lParamInit is still zero, so it points to no header. The
  // sheets below are copies of it that do point to one.
  PROPSHEETUI_INFO sheetWithoutHeader{};
  sheetWithoutHeader.cbSize = sizeof(PROPSHEETUI_INFO);
  // Each short record carries a real printer handle, so the size is what gets it refused: 4, 2 and
  // 4 bytes.
  DOCUMENTPROPERTYHEADER shortDocumentHeader{};
  shortDocumentHeader.cbSize = 4;
  shortDocumentHeader.hPrinter = Office();
  PROPSHEETUI_INFO sheetWithShortHeader = sheetWithoutHeader;
  sheetWithShortHeader.lParamInit = reinterpret_cast<LPARAM>(&shortDocumentHeader);
  DEVICEPROPERTYHEADER shortDeviceHeader{};
  shortDeviceHeader.cbSize = 2;
  shortDeviceHeader.hPrinter = Office();
  PROPSHEETUI_INFO deviceSheetWithShortHeader = sheetWithoutHeader;
  deviceSheetWithShortHeader.lParamInit = reinterpret_cast<LPARAM>(&shortDeviceHeader);
  DEVQUERYPRINT_INFO shortQuery{};
  shortQuery.cbSize = 4;
  shortQuery.hPrinter = Office();
  DRIVER_UPGRADE_INFO_1 noName{nullptr, const_cast<LPWSTR>(u"C:\\OLD")};
  DRIVER_UPGRADE_INFO_1 noDirectory{const_cast<LPWSTR>(u"Office"), nullptr};
  LONG needed = 0;

  struct Case {
    const char* call;
    std::function<long long()> run;
    long long failure;
    bool tellsWhy;
  };
  // The failure value is -1 for the property sheets and document events, 1 for extension
  // registration and 0 for the rest. A missing header is expected to give just -1, while a header
  // that is too short must also set the last error. Some lambdas capture the records above by
  // reference, so those must outlive the loop.
  const std::vector<Case> cases = {
      {"DrvDeviceCapabilities(no printer)",
       [] { return DrvDeviceCapabilities(nullptr, nullptr, DC_PAPERS, nullptr, nullptr); }, 0, false},
      {"DrvDocumentProperties(no printer)",
       [] { return DrvDocumentProperties(nullptr, nullptr, nullptr, nullptr, nullptr, 0); }, 0, false},
      {"DrvAdvancedDocumentProperties(no printer)",
       [] { return DrvAdvancedDocumentProperties(nullptr, nullptr, nullptr, nullptr, nullptr); }, 0, false},
      {"PrinterProperties(no printer)", [] { return PrinterProperties(nullptr, nullptr); }, 0, false},
      {"DrvConvertDevMode(no name)",
       [&] { return DrvConvertDevMode(nullptr, nullptr, nullptr, &needed, CDM_DRIVER_DEFAULT); }, 0, true},
      {"DrvConvertDevMode(no size)",
       [] { return DrvConvertDevMode(const_cast<LPWSTR>(u"Office"), nullptr, nullptr, nullptr, CDM_DRIVER_DEFAULT); },
       0, true},
      {"DevQueryPrintEx(null)", [] { return DevQueryPrintEx(nullptr); }, 0, true},
      {"DevQueryPrintEx(short record)", [&] { return DevQueryPrintEx(&shortQuery); }, 0, true},
      {"DrvUpgradePrinter(1, null)", [] { return DrvUpgradePrinter(1, nullptr); }, 0, true},
      {"DrvUpgradePrinter(no printer name)", [&] { return DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&noName)); }, 0,
       true},
      {"DrvUpgradePrinter(no old directory)",
       [&] { return DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&noDirectory)); }, 0, true},
      {"DrvPrinterEvent(no name)", [] { return DrvPrinterEvent(nullptr, PRINTER_EVENT_INITIALIZE, 0, 0); }, 0, true},
      {"DrvDocumentPropertySheets(sheet without header)",
       [&] { return DrvDocumentPropertySheets(&sheetWithoutHeader, 0); }, -1, false},
      {"DrvDocumentPropertySheets(short header)", [&] { return DrvDocumentPropertySheets(&sheetWithShortHeader, 0); },
       -1, true},
      {"DrvDocumentPropertySheets(no sheet, short header)",
       [&] { return DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&shortDocumentHeader)); }, -1, true},
      {"DrvDevicePropertySheets(null)", [] { return DrvDevicePropertySheets(nullptr, 0); }, -1, false},
      {"DrvDevicePropertySheets(sheet without header)", [&] { return DrvDevicePropertySheets(&sheetWithoutHeader, 0); },
       -1, false},
      {"DrvDevicePropertySheets(short header)", [&] { return DrvDevicePropertySheets(&deviceSheetWithShortHeader, 0); },
       -1, true},
      {"DrvDocumentEvent(no printer)", [this] { return Event(nullptr, DOCUMENTEVENT_CREATEDCPRE); }, -1, false},
      {"KZDrv_RegisterExtension(no printer)", [] { return KZDrv_RegisterExtension(nullptr, nullptr, "KZEXT.DLL", 0); },
       1, false},
      {"KZDrv_RegisterExtension(no extension)", [] { return KZDrv_RegisterExtension("Office", nullptr, nullptr, 0); },
       1, false},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.run(), c.failure) << c.call;
    if (c.tellsWhy) {
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.call;
    }
  }
  // Office() has opened the printer by now, so this also shows that opening a handle makes no
  // driver object.
  EXPECT_EQ(Counts().made, 0) << "no driver object was made for a call with bad arguments";
}

// Each entry point reaches the printer's driver object and gives it back: one object is
// made, and every call after the first reuses it from the server's cache.
TEST_F(EntryPointsTest, EachEntryPointAcquiresThePrintersObjectAndReleasesIt) {
  DEVQUERYPRINT_INFO query{};
  // The records here get the platform's full sizes, so they pass the length checks that the short
  // ones above fail.
  query.cbSize = plat::kDevQueryPrintInfoSize;
  query.hPrinter = Office();
  DRIVER_UPGRADE_INFO_1 upgrade{const_cast<LPWSTR>(u"Office"), const_cast<LPWSTR>(u"C:\\OLD")};
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = plat::kDocumentPropertyHeaderSize;
  header.hPrinter = Office();
  LONG needed = 0;
  // Results are discarded, since acquiring and releasing are what is tested. DrvDocumentEvent is
  // not in the list; it can keep its object between calls.
  const std::vector<std::function<void()>> calls = {
      [&] { (void)DrvDeviceCapabilities(Office(), nullptr, DC_PAPERS, nullptr, nullptr); },
      [&] { (void)DrvDocumentProperties(nullptr, Office(), nullptr, nullptr, nullptr, 0); },
      [&] { (void)DrvAdvancedDocumentProperties(nullptr, Office(), const_cast<LPWSTR>(u"Office"), nullptr, nullptr); },
      [&] { (void)PrinterProperties(nullptr, Office()); },
      [&] { (void)DrvConvertDevMode(const_cast<LPWSTR>(u"Office"), nullptr, nullptr, &needed, CDM_DRIVER_DEFAULT); },
      [&] { (void)DevQueryPrintEx(&query); },
      [&] { (void)DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&upgrade)); },
      [&] { (void)DrvPrinterEvent(const_cast<LPWSTR>(u"Office"), PRINTER_EVENT_INITIALIZE, 0, 0); },
      [&] { (void)DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)); },
  };
  // Checked after each call, so a missing release is pinned to its entry point: one release is
  // expected after call 0 and nine after call 8, all of the same object.
  for (size_t i = 0; i < calls.size(); ++i) {
    calls[i]();
    EXPECT_EQ(Counts().released, static_cast<int>(i + 1)) << "call " << i;
  }
  EXPECT_EQ(Counts().made, 1);
  EXPECT_EQ(Counts().deleted, 0) << "the object stays cached";
}

TEST_F(EntryPointsTest, RegisterExtensionReachesTheDriverBaseOfThePrintersObject) {
  // The last argument selects the action: 0 registers the extension and 1 removes it. Success is 0
  // in both cases.
  EXPECT_EQ(KZDrv_RegisterExtension("Office", nullptr, "KZEXT.DLL", 0), 0);
  EXPECT_EQ(KZDrv_RegisterExtension("Office", nullptr, "KZEXT.DLL", 1), 0);
  EXPECT_EQ(Counts().extensionCalls, (std::vector<std::string>{"register KZEXT.DLL", "remove KZEXT.DLL"}));
  EXPECT_EQ(Counts().released, 2);
}

TEST_F(EntryPointsTest, ADeviceContextKeepsItsObjectFromCreationToDeletion) {
  // The object itself answers this event with DOCUMENTEVENT_FAILURE, the same value that a handle
  // without an entry gets. The return value therefore cannot show whether an object was reached;
  // the counters and the table can.
  ASSERT_EQ(Event(Office(), DOCUMENTEVENT_CREATEDCPRE), DOCUMENTEVENT_FAILURE) << "the UI driver object's answer";
  EXPECT_EQ(Counts().made, 1);
  EXPECT_EQ(Counts().released, 0) << "kept while the device context lives";
  EXPECT_EQ(GDriverModule::DocumentEvents()->Count(), 1u);
  Event(Office(), DOCUMENTEVENT_STARTDOC);
  Event(Office(), DOCUMENTEVENT_ENDDOC);
  EXPECT_EQ(Counts().made, 1) << "later events find the object in the table";
  EXPECT_EQ(Counts().released, 0);
  Event(Office(), DOCUMENTEVENT_DELETEDC | 0x10000);  // compared by its low 16 bits
  EXPECT_EQ(Counts().released, 1);
  EXPECT_EQ(GDriverModule::DocumentEvents()->Count(), 0u);
  EXPECT_EQ(Event(Office(), DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(Counts().released, 1) << "nothing left to release";
}

// Neither event creates an entry by itself: made stays 0, so no new object is built for a handle
// that the table does not hold.
TEST_F(EntryPointsTest, EventsForAPrinterHandleThatNeverCreatedADeviceContextFail) {
  EXPECT_EQ(Event(Office(), DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(Event(Office(), DOCUMENTEVENT_STARTDOC), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(Counts().made, 0);
}

// A second CREATEDCPRE on the same printer handle takes the entry over; the object the
// first one held goes back to the server rather than staying registered until unload.
TEST_F(EntryPointsTest, ASecondDeviceContextOnOneHandleGivesTheFirstObjectBack) {
  Event(Office(), DOCUMENTEVENT_CREATEDCPRE);
  Event(Office(), DOCUMENTEVENT_CREATEDCPRE);
  // Two are made because the first object is still in use when the second event asks for one, so
  // the cache has none to offer. The first is released after that, which gives 2 made and 1
  // released.
  EXPECT_EQ(Counts().made, 2);
  EXPECT_EQ(Counts().released, 1) << "the first handle is released at once";
  EXPECT_EQ(GDriverModule::DocumentEvents()->Count(), 1u);
  Event(Office(), DOCUMENTEVENT_DELETEDC);
  EXPECT_EQ(Counts().released, 2);
  EXPECT_EQ(Event(Office(), DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_FAILURE);
  // Released objects wait in the cache until this flush deletes them. Both must go, giving 2
  // deleted for 2 made.
  EXPECT_TRUE(GDriverServer::Instance()->FlushCaches());
  EXPECT_EQ(Counts().deleted, Counts().made) << "no object stays registered";
}

// The version must be 2, and the other two calls take null arguments and answer 0.
TEST_F(EntryPointsTest, TheExtensionUIEntryPointsOfferNoPagesYet) {
  EXPECT_EQ(UI_INTERFACEVERSION(), 2);
  EXPECT_EQ(UI_INITIALIZE(nullptr, 0), 0);
  EXPECT_EQ(UI_DESTROY(nullptr), 0);
}

}  // namespace
}  // namespace winnt40test
