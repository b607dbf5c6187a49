// The entry points on the module's own factory: each printer's UI driver object is made
// from the data file the spooler names for its driver.
#include <gtest/gtest.h>

#include <vector>

#include "ModuleFixture.h"
#include "driver/GDriverServer.h"
#include "platform/spooler/Winspool.h"
#include "settings/extensions/ExtensionStatus.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GNTUIDriver.h"

namespace winnt40test {
namespace {

// Takes the machine that ModuleTest builds but drops its counting factory, so the entry points
// create real GNTUIDriver objects. Each test starts with the module attached, a handle open on
// "Office" and a readable data file under the spooler's name for it.
class ModuleRoadTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (IsSkipped()) return;
    GOSFactory::Install(nullptr);  // the module makes its own
    // Counts() reads through this pointer, so tests on this fixture must not call it.
    factory_ = nullptr;
    office_ = Open(u"Office", 0);
    // The spooler call is made through a lambda because its buffer size is not known beforehand:
    // TwoCall supplies the buffer, its size and the place for the size needed.
    std::vector<BYTE> record = TwoCall([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetPrinterDriverW(office_, nullptr, 2, buffer, size, needed);
    });
    // pDataFile points into the record, which ends with this function, so the path is copied into
    // a string of its own.
    dataFile_ = reinterpret_cast<const DRIVER_INFO_2W*>(record.data())->pDataFile;
    // The base fixture stored the Z410c model under kDataFile. Its contents are copied to the path
    // the driver record names, the one the module will look up.
    WriteFile(dataFile_, ReadFile(CountedDriverFactory::kDataFile));
    Attach();
  }
  // The printer is closed while the machine still exists. The handle is null when SetUp stopped
  // before opening it.
  void TearDown() override {
    if (office_ != nullptr) ClosePrinter(office_);
    ModuleTest::TearDown();
  }

  // Starts a device property sheet on the printer: its INIT call.
  LONG StartSheet(PROPSHEETUI_INFO& sheet, DEVICEPROPERTYHEADER& header) {
    // Both records belong to the caller, because the sheet keeps a pointer to the header and the
    // later calls on the same sheet still carry it.
    header.cbSize = plat::kDevicePropertyHeaderSize;
    header.hPrinter = office_;
    sheet.cbSize = sizeof(sheet);
    sheet.lParamInit = reinterpret_cast<LPARAM>(&header);
    sheet.Reason = PROPSHEETUI_REASON_INIT;
    return DrvDevicePropertySheets(&sheet, 0);
  }
  // The server is asked by address alone and the handle it gives is dropped. UserData is not
  // followed here, so the question can also be put after DESTROY.
  static bool Registered(const PROPSHEETUI_INFO& sheet) {
    GDriverServer::Handle handle = 0;
    return GDriverServer::Instance()->FindDriverHandleOfObject(handle, reinterpret_cast<const void*>(sheet.UserData));
  }

  HANDLE office_ = nullptr;
  std::u16string dataFile_;
};

TEST_F(ModuleRoadTest, RegisterExtensionReachesThePrintersUIDriverObject) {
  // The object is made and asked: its extension manager finds no such module in the
  // module's directory, where a printer without an object answers 1.
  EXPECT_EQ(KZDrv_RegisterExtension("Office", nullptr, "KZEXT.DLL", 0), kExtensionNoValue);
  EXPECT_EQ(KZDrv_RegisterExtension("Nowhere", nullptr, "KZEXT.DLL", 0), 1);
}

// Follows one sheet through INIT, GET_INFO_HEADER and DESTROY. UserData carries the driver object
// from call to call, and the driver server has to know that object until DESTROY gives it back.
TEST_F(ModuleRoadTest, APropertySheetKeepsItsObjectFromInitToDestroy) {
  PROPSHEETUI_INFO sheet{};
  DEVICEPROPERTYHEADER header{};
  StartSheet(sheet, header);
  ASSERT_NE(sheet.UserData, 0u) << "the object is kept in the sheet";
  auto* driver = reinterpret_cast<GNTUIDriver*>(sheet.UserData);
  EXPECT_TRUE(Registered(sheet));
  GDriverServer::Handle handle = 0;
  ASSERT_TRUE(GDriverServer::Instance()->FindDriverHandleOfObject(handle, driver));
  EXPECT_EQ(driver->GetServerHandle(), handle);
  EXPECT_TRUE(driver->GetPrinterName() == OLWString(u"Office"));

  sheet.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  DrvDevicePropertySheets(&sheet, 0);
  EXPECT_TRUE(Registered(sheet)) << "kept between the calls";
  sheet.Reason = PROPSHEETUI_REASON_DESTROY;
  DrvDevicePropertySheets(&sheet, 0);
  EXPECT_FALSE(Registered(sheet)) << "given back at DESTROY";
  // The reason is still DESTROY, so this is a second DESTROY on the same sheet.
  EXPECT_EQ(DrvDevicePropertySheets(&sheet, 0), 0) << "a call after DESTROY finds no object";
}

// User data that no INIT call put there is never followed: the call answers 0.
TEST_F(ModuleRoadTest, ASheetCallWithForeignUserDataAnswersZero) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = plat::kDevicePropertyHeaderSize;
  header.hPrinter = office_;
  // The address of a real variable is readable and writable, so a stray write through it would
  // show in the final check on its value instead of crashing the test.
  int notAnObject = 0;
  PROPSHEETUI_INFO sheet{};
  sheet.cbSize = sizeof(sheet);
  sheet.lParamInit = reinterpret_cast<LPARAM>(&header);
  sheet.UserData = reinterpret_cast<ULONG_PTR>(&notAnObject);
  for (WORD reason : {PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_DESTROY}) {
    sheet.Reason = reason;
    EXPECT_EQ(DrvDevicePropertySheets(&sheet, 0), 0) << reason;
    DOCUMENTPROPERTYHEADER documentHeader{};
    documentHeader.cbSize = plat::kDocumentPropertyHeaderSize;
    documentHeader.hPrinter = office_;
    // The copy keeps the reason and the foreign user data; only the header differs, as document
    // sheets expect a record of another type.
    PROPSHEETUI_INFO documentSheet = sheet;
    documentSheet.lParamInit = reinterpret_cast<LPARAM>(&documentHeader);
    EXPECT_EQ(DrvDocumentPropertySheets(&documentSheet, 0), 0) << reason;
  }
  EXPECT_EQ(notAnObject, 0);
}

TEST_F(ModuleRoadTest, ADamagedDataFileGivesEveryEntryPointItsFailureValue) {
  // The file is overwritten after Attach but before the first call that needs a driver object, so
  // each entry point below meets the damaged data. Their failure values differ: 0 for the sheet
  // and the capabilities, 1 for the extension call and -1 for the document event.
  WriteFile(dataFile_, std::string(64, '\x88'));
  PROPSHEETUI_INFO sheet{};
  DEVICEPROPERTYHEADER header{};
  EXPECT_EQ(StartSheet(sheet, header), 0);
  EXPECT_EQ(sheet.UserData, 0u);
  EXPECT_EQ(KZDrv_RegisterExtension("Office", nullptr, "KZEXT.DLL", 0), 1);
  EXPECT_EQ(DrvDocumentEvent(office_, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(DrvDeviceCapabilities(office_, nullptr, DC_PAPERS, nullptr, nullptr), 0u);
}

}  // namespace
}  // namespace winnt40test
