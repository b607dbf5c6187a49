/*
 * Checks how the handler stores its settings in the private bytes behind the public DEVMODE, and
 * how it reads a printer's stored record back through the spooler. The fixture registers a printer
 * driver first, because the loading tests add a printer that names it. Those tests copy a record
 * out of one handler, store it with the printer and build a second handler from the printer's
 * handle, which takes over the record only if its layout is the current one. The remaining tests
 * look at exact byte positions, at the shorter copy some hosts receive and at form lookup.
 */
#include "settings/devmode/GNTDevModeHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DevModeTestSupport.h"
#include "FakeDevModeDriver.h"
#include "model/attributes/AttributeIds.h"
#include "platform/files/Files.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "support/WorldTest.h"

namespace devmode::test {
namespace {

using Layout = GDevModeLayout;

class GNTDevModeHandlerTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The files named in the driver information are put in place before AddPrinterDriverW is
    // called. They can stay empty, as only their presence is needed here.
    for (const char16_t* file : {u"Z410UI.DLL", u"Z410.DAT"}) {
      HANDLE handle = CreateFileW((std::u16string(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\") + file).c_str(),
                                  GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(handle, INVALID_HANDLE_VALUE);
      CloseHandle(handle);
    }
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    // PrinterWith names the driver by this exact text, so the two strings must be changed
    // together.
    info.pName = const_cast<LPWSTR>(u"Z410 Series PCL 6");
    info.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
    info.pDataFile = const_cast<LPWSTR>(u"Z410.DAT");
    info.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) << GetLastError();
  }

  // Adds the printer with the DEVMODE and datatype and opens it; the test closes it.
  HANDLE PrinterWith(std::vector<uint8_t> devMode, const char16_t* datatype) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(u"Z410 Office");
    info.pPortName = const_cast<LPWSTR>(u"LPT1:");
    info.pDriverName = const_cast<LPWSTR>(u"Z410 Series PCL 6");
    info.pDatatype = const_cast<LPWSTR>(datatype);
    // The record belongs to the by-value parameter and ends with this function, so it only has to
    // last through AddPrinterW.
    info.pDevMode = &AsDevMode(devMode);
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // handle, so a failure is only recorded and the null handle goes back to the test.
    EXPECT_NE(printer, nullptr) << GetLastError();
    return printer;
  }

  FakeDevModeDriver driver;
};

TEST_F(GNTDevModeHandlerTest, ANewHandlersDevModeByteForByte) {
  GNTDevModeHandler handler(driver);
  // The parts must add up: 220 public and 952 private bytes make 1172, and the packed area starts
  // at 270 with a capacity of 902, which ends at 1172 as well.
  std::vector<uint8_t> expected(1172, 0);
  const std::string name = "Z410 Series PCL 6";
  std::copy(name.begin(), name.end(), expected.begin() + 224);
  for (const auto& [at, value] : std::initializer_list<std::pair<size_t, uint16_t>>{
           {220, 1172}, {222, 46}, {262, 4}, {264, 50}, {266, 0}, {268, 902}}) {
    Layout::PutU16(expected, at, value);
  }
  const std::vector<uint8_t> bytes = CopiedOut(handler);
  EXPECT_TRUE(std::equal(bytes.begin() + 220, bytes.end(), expected.begin() + 220))
      << "the private part: sizes, driver name, reserved 0, time offset 0, marks, capacity, nothing packed";
  EXPECT_EQ(U16At(bytes, 64), 0x0401);
  EXPECT_EQ(U16At(bytes, 66), 0x0018);
  EXPECT_EQ(U16At(bytes, 68), 220);
  EXPECT_EQ(U16At(bytes, 70), 952);
  // Nothing has been packed before the first Refresh. The stored length is 0, and unpacking gives
  // null instead of an empty set of settings.
  EXPECT_EQ(handler.UnpackSettings(std::span<const uint8_t>(bytes).subspan(220), 0), nullptr);

  ASSERT_EQ(handler.Refresh(nullptr), 1);
  const std::vector<uint8_t> packed = CopiedOut(handler);
  const uint16_t length = U16At(packed, 266);
  EXPECT_GT(length, 0);
  // Refresh may change only the packed length at 266 and what follows it; the private bytes from
  // 220 up to there must stay as they were.
  EXPECT_TRUE(std::equal(packed.begin() + 220, packed.begin() + 266, expected.begin() + 220));
  EXPECT_TRUE(std::all_of(packed.begin() + 270 + length, packed.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(GNTDevModeHandlerTest, ALongDriverNameKeepsItsLastByteZero) {
  driver.driverName = u"A driver name of more than thirty-two characters";
  GNTDevModeHandler handler(driver);
  const std::vector<uint8_t> bytes = CopiedOut(handler);
  // The driver name takes the 32 bytes from 224 to 255. A longer name is cut to 31 characters so
  // that the last byte can end the string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[224]), 31), "A driver name of more than thir");
  EXPECT_EQ(bytes[255], 0);
}

TEST_F(GNTDevModeHandlerTest, LoadsThePrintersDevModeOfTheCurrentLayout) {
  GNTDevModeHandler source(driver);
  Set(source, attr::kCopies, 4);
  ASSERT_EQ(source.Refresh(nullptr), 1);
  HANDLE printer = PrinterWith(CopiedOut(source), u"NT EMF 1.008");
  GNTDevModeHandler handler(driver, printer);
  // The handle is closed before the handler is examined, so the constructor must have read the
  // record and the datatype already.
  ClosePrinter(printer);
  EXPECT_TRUE(handler.IsLoaded());
  EXPECT_TRUE(handler.IsEmfDatatype());
  EXPECT_EQ(ValueIn(handler, attr::kCopies), 4);
  EXPECT_TRUE(handler.IsSameDevMode(*source.GetDevMode()));
}

TEST_F(GNTDevModeHandlerTest, APrintersForeignDevModeGivesTheDefaults) {
  GNTDevModeHandler source(driver);
  std::vector<uint8_t> foreign = CopiedOut(source);
  // The mark's offset counts from the start of the private part, hence the added 220. This single
  // value is enough to make the record foreign.
  Layout::PutU16(foreign, 220 + Layout::kFormatMarkAt, 3);
  HANDLE printer = PrinterWith(foreign, u"RAW");
  GNTDevModeHandler handler(driver, printer);
  ClosePrinter(printer);
  EXPECT_FALSE(handler.IsLoaded());
  EXPECT_FALSE(handler.IsEmfDatatype());
  EXPECT_EQ(GDevModeHandler::FormNameOf(*handler.GetDevMode()), u"Letter");
  // Settings must exist even when the printer's record is refused, since callers use them without
  // asking IsLoaded first.
  ASSERT_NE(handler.GetSettings(), nullptr);
  EXPECT_EQ(ValueIn(handler, attr::kCopies), 1);
}

TEST_F(GNTDevModeHandlerTest, CurrentLayoutNeedsEveryValueOfIt) {
  GNTDevModeHandler handler(driver);
  const std::vector<uint8_t> good = CopiedOut(handler);
  EXPECT_TRUE(GNTDevModeHandler::IsCurrentLayout(AsDevMode(const_cast<std::vector<uint8_t>&>(good))));
  struct Case {
    size_t at;
    uint16_t value;
  };
  // Each case spoils one value in a new copy of a good record, for example 1172 to 1171, so a
  // check left out of IsCurrentLayout shows up as its own failure.
  for (const Case& test : {Case{64, 0x0400}, Case{68, 222}, Case{70, 900}, Case{220, 1171}, Case{222, 44}, Case{262, 5},
                           Case{268, 901}}) {
    SCOPED_TRACE(test.at);
    std::vector<uint8_t> bytes = good;
    Layout::PutU16(bytes, test.at, test.value);
    const CallerDevMode caller(bytes);
    EXPECT_FALSE(GNTDevModeHandler::IsCurrentLayout(caller.Get()));
  }
}

TEST_F(GNTDevModeHandlerTest, HostsThatWantOnlyThePublicPartGetTwoHundredTwentyBytes) {
  driver.applicationFlags = 0x40000;
  GNTDevModeHandler handler(driver);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  // The buffer has the full size and a recognisable filling, so a write beyond the 220 public
  // bytes would be seen at once.
  std::vector<uint8_t> out(Layout::kTotalSize, 0xAB);
  ASSERT_EQ(handler.CopyOut(&AsDevMode(out)), 1);
  EXPECT_EQ(AsDevMode(out).dmSize, 220);
  EXPECT_EQ(AsDevMode(out).dmDriverExtra, 0);
  EXPECT_EQ(out[220], 0xAB) << "nothing written past the public part";
  EXPECT_EQ(handler.CopyOut(nullptr), 0);
}

TEST_F(GNTDevModeHandlerTest, FormsAreFoundByNameWhenSupported) {
  GNTDevModeHandler handler(driver);
  int index = 0;
  // The result and the index are both 5, the value of DMPAPER_LEGAL; the settings use a number of
  // their own for this paper.
  EXPECT_EQ(handler.FindFormForSettings(u"Legal", index, 1), 5);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(handler.FindFormForSettings(u"Tabloid", index, 1), 0) << "known but not supported";
  EXPECT_EQ(handler.FindFormForSettings(u"legal", index, 1), 0) << "names are compared exactly";
}

}  // namespace
}  // namespace devmode::test
