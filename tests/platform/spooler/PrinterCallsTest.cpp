/*
 * Exercises the winspool printer calls through their public functions, from opening a handle to
 * deleting a printer. The fixture installs one printer before each test body, and a test opens it
 * with the access it needs, makes its calls and checks both the result and the error code. Most
 * checks read the state back by another route, such as a fresh GetPrinterW query or a direct look
 * in the registry, so that a refused call is also shown to have changed nothing. The spooler, the
 * registry and the fault table are reached through plat::Current, and changes made there affect
 * the calls that follow in the same test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/SpoolerFixture.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/World.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerFaults.h"

namespace {

using plat::test::SpoolerFixture;

constexpr const char16_t* kOfficePrinter = u"Office Z410";
// The path ends in the printer's own name, so it has to change together with kOfficePrinter.
constexpr const char16_t* kOfficeDataKey =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Office Z410\\PrinterDriverData";

// Builds a landscape A4 device mode. The extra count is only a declaration: a caller passing a
// nonzero value must place that many private bytes directly behind the structure, because readers
// go by dmDriverExtra.
DEVMODEW SampleDevMode(WORD extra) {
  DEVMODEW devMode{};
  // The name has 11 UTF-16 units, hence 22 bytes. The terminator is not copied; it comes from the
  // zero initialisation above.
  std::memcpy(devMode.dmDeviceName, u"Office Z410", 22);
  devMode.dmSpecVersion = DM_SPECVERSION;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmDriverExtra = extra;
  devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  devMode.dmOrientation = DMORIENT_LANDSCAPE;
  devMode.dmPaperSize = DMPAPER_A4;
  return devMode;
}

// A device mode followed by its private bytes, as a driver hands it over.
struct DevModeWithExtra {
  DEVMODEW devMode;
  // A byte array needs no padding before it, so the private bytes start exactly where DEVMODEW
  // ends.
  BYTE extra[12];
};

class PrinterCallsTest : public SpoolerFixture {
 protected:
  void SetUp() override {
    // The base fixture must be ready before a printer can be added to it.
    SpoolerFixture::SetUp();
    AddPrinter(kOfficePrinter);
  }

  // Returns the level 2 record and its strings in one block. Pointers in the record lead into this
  // vector, so it must stay alive for as long as they are followed.
  static std::vector<BYTE> Info2(HANDLE printer) {
    return TwoCall([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetPrinterW(printer, 2, buffer, size, needed);
    });
  }

  // Copies only the fixed part out of the raw bytes, which must hold at least one whole record.
  // The copied pointers still lead into the source vector, so the result does not own its strings.
  static PRINTER_INFO_2W AsInfo2(const std::vector<BYTE>& bytes) {
    PRINTER_INFO_2W info;
    std::memcpy(&info, bytes.data(), sizeof info);
    return info;
  }
};

TEST_F(PrinterCallsTest, PrinterInfo2DescribesTheInstalledPrinterWithinTheBufferItFills) {
  HANDLE printer = Open(kOfficePrinter, 0);
  const std::vector<BYTE> bytes = Info2(printer);
  const PRINTER_INFO_2W info = AsInfo2(bytes);
  EXPECT_EQ(info.pServerName, nullptr) << "a printer of this machine names no server";
  EXPECT_EQ(std::u16string(info.pPrinterName), kOfficePrinter);
  EXPECT_EQ(std::u16string(info.pPortName), u"LPT1:");
  EXPECT_EQ(std::u16string(info.pDriverName), u"Z410 Test Driver");
  EXPECT_EQ(std::u16string(info.pDatatype), u"RAW");
  EXPECT_EQ(info.pDevMode, nullptr) << "a new printer has no default device mode";
  EXPECT_EQ(info.pLocation, nullptr);
  EXPECT_TRUE(info.Attributes & PRINTER_ATTRIBUTE_LOCAL);
  // Each string must start behind the fixed record and before the end of the buffer. A pointer to
  // memory held elsewhere could dangle once that memory changes, even if its text compared equal
  // above.
  for (const WCHAR* text : {info.pPrinterName, info.pPortName, info.pDriverName, info.pDatatype}) {
    const BYTE* at = reinterpret_cast<const BYTE*>(text);
    EXPECT_GE(at, bytes.data() + sizeof info);
    EXPECT_LT(at, bytes.data() + bytes.size());
  }
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, QueriesRefuseMissingAndShortBuffersWithTheSizeNeededAndLeaveThemUntouched) {
  HANDLE printer = Open(kOfficePrinter, 0);
  // Wraps calls with different parameters in one signature of buffer, size and needed, so the loop
  // below can put them all through the same three steps.
  const std::vector<std::pair<const char*, std::function<BOOL(LPBYTE, DWORD, LPDWORD)>>> queries = {
      {"GetPrinterW 2", [&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(printer, 2, b, s, n); }},
      {"GetPrinterW 7", [&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(printer, 7, b, s, n); }},
      {"GetPrinterDriverW 2",
       [&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverW(printer, nullptr, 2, b, s, n); }},
      {"GetPrinterDriverDirectoryW",
       [&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, s, n); }},
      {"GetFormW",
       [&](LPBYTE b, DWORD s, LPDWORD n) { return GetFormW(printer, const_cast<LPWSTR>(u"A4"), 1, b, s, n); }},
      {"EnumFormsW",
       [&](LPBYTE b, DWORD s, LPDWORD n) {
         // Starts at a nonzero count so that a refusal has to write the zero itself. The
         // comparison works both ways: a successful enumeration must report at least one form.
         DWORD returned = 7;
         BOOL ok = EnumFormsW(printer, 1, b, s, n, &returned);
         EXPECT_EQ(returned == 0, !ok) << "a refused enumeration returns no forms";
         return ok;
       }},
  };
  for (const auto& [name, query] : queries) {
    SCOPED_TRACE(name);
    DWORD needed = 0;
    // Clears the error left by the previous query, which would otherwise satisfy the next check on
    // its own.
    SetLastError(0);
    EXPECT_FALSE(query(nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Stops here on zero, because needed - 1 below would wrap round to a huge size.
    ASSERT_GT(needed, 0u);

    // Eight guard bytes follow the size the call is told about. If 100 bytes are needed, the
    // buffer has 108, and a write past the end lands in bytes the test can inspect.
    std::vector<BYTE> buffer(needed + 8, 0xCD);
    DWORD asked = 0;
    EXPECT_FALSE(query(buffer.data(), needed - 1, &asked));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(asked, needed);
    // Every byte must still hold the fill value, so even a partly written record counts as a
    // failure.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCD), static_cast<long>(buffer.size()))
        << "a refused buffer stays untouched";

    // The reported size must be exactly enough, with the guard bytes behind it left alone.
    EXPECT_TRUE(query(buffer.data(), needed, &asked));
    EXPECT_EQ(std::count(buffer.begin() + needed, buffer.end(), 0xCD), 8) << "nothing beyond the size";
  }
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, DefaultDeviceModeIsKeptWholeWithItsPrivatePartAndHandedBackAligned) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  // The unchanged members of the change below still point into this vector, so it has to outlive
  // the SetPrinterW call. Starting from the current record keeps the name, port and driver valid.
  const std::vector<BYTE> current = Info2(printer);
  PRINTER_INFO_2W change = AsInfo2(current);
  // dmDriverExtra is taken from the array itself, so the declared 12 bytes and the bytes present
  // cannot drift apart.
  DevModeWithExtra given{SampleDevMode(sizeof(DevModeWithExtra::extra)), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  change.pDevMode = &given.devMode;
  change.pLocation = const_cast<LPWSTR>(u"Second floor");
  ASSERT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&change), 0)) << GetLastError();

  const std::vector<BYTE> bytes = Info2(printer);
  const PRINTER_INFO_2W info = AsInfo2(bytes);
  ASSERT_NE(info.pDevMode, nullptr);
  // The device mode shares a byte buffer with strings of varying length, so its alignment is not a
  // given. Callers read its fields straight through the pointer.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.pDevMode) % alignof(DEVMODEW), 0u);
  // Compares the fixed part and the 12 private bytes in one run, which also shows that the private
  // part directly follows the structure.
  EXPECT_EQ(std::memcmp(info.pDevMode, &given, sizeof(DEVMODEW) + 12), 0);
  EXPECT_EQ(std::u16string(info.pLocation), u"Second floor");
  ClosePrinter(printer);
}

// Sends changes that are each wrong in one respect and checks that no part of them is applied.
TEST_F(PrinterCallsTest, RefusedChangesLeaveThePrinterAsItWas) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  const std::vector<BYTE> before = Info2(printer);
  DEVMODEW tooShort = SampleDevMode(0);
  // Forty bytes would end inside the device name, which alone takes 64.
  tooShort.dmSize = 40;
  DEVMODEW insideAField = SampleDevMode(0);
  // Byte 170 falls in the middle of dmBitsPerPel, which occupies bytes 168 to 171, so the record
  // would carry half a number.
  insideAField.dmSize = 170;
  struct Case {
    const char* what;
    std::function<void(PRINTER_INFO_2W&)> change;
    DWORD error;
  };
  const std::vector<Case> cases = {
      {"rename", [](PRINTER_INFO_2W& i) { i.pPrinterName = const_cast<LPWSTR>(u"Other"); }, ERROR_INVALID_PRINTER_NAME},
      {"unknown driver", [](PRINTER_INFO_2W& i) { i.pDriverName = const_cast<LPWSTR>(u"Nope"); }, ERROR_UNKNOWN_PRINTER_DRIVER},
      {"empty port", [](PRINTER_INFO_2W& i) { i.pPortName = const_cast<LPWSTR>(u""); }, ERROR_UNKNOWN_PORT},
      {"short device mode", [&](PRINTER_INFO_2W& i) { i.pDevMode = &tooShort; }, ERROR_INVALID_PARAMETER},
      {"device mode ending inside a field", [&](PRINTER_INFO_2W& i) { i.pDevMode = &insideAField; }, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BYTE> current = Info2(printer);
    PRINTER_INFO_2W change = AsInfo2(current);
    // The new comment is acceptable by itself. It acts as a marker: had the call stored members
    // before it found the bad one, the comment would show up in the next query.
    change.pComment = const_cast<LPWSTR>(u"changed");
    c.change(change);
    EXPECT_FALSE(SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&change), 0));
    EXPECT_EQ(GetLastError(), c.error);
    // The temporary buffer is gone after this statement, so only the pointer is tested and its
    // text is not kept.
    EXPECT_EQ(AsInfo2(Info2(printer)).pComment, nullptr) << "nothing of the change was kept";
  }
  // A string or device mode that had slipped in would need room in the record, so an equal size
  // backs up the checks on the comment.
  EXPECT_EQ(Info2(printer).size(), before.size());
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, DirectoryPublicationFollowsTheActionsAsked) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  // Returns the action together with a copy of the GUID text, since the buffer it points into ends
  // with the lambda. A null GUID becomes an empty string, which lets whole states be compared as
  // pairs.
  auto info7 = [&] {
    std::vector<BYTE> bytes = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(printer, 7, b, s, n); });
    PRINTER_INFO_7W info;
    std::memcpy(&info, bytes.data(), sizeof info);
    return std::make_pair(info.dwAction, info.pszObjectGUID ? std::u16string(info.pszObjectGUID) : u"");
  };
  auto act = [&](DWORD action) {
    PRINTER_INFO_7W info{nullptr, action};
    return SetPrinterW(printer, 7, reinterpret_cast<LPBYTE>(&info), 0);
  };
  // A printer that was never published reports the unpublish action, not zero.
  EXPECT_EQ(info7().first, DSPRINT_UNPUBLISH);
  EXPECT_TRUE(act(DSPRINT_UPDATE));
  EXPECT_EQ(info7().first, DSPRINT_UNPUBLISH) << "an update does not publish";
  EXPECT_TRUE(act(DSPRINT_PUBLISH));
  const auto published = info7();
  EXPECT_EQ(published.first, DSPRINT_PUBLISH);
  // The GUID text has 32 hex digits and 4 hyphens, and the two braces make 38.
  EXPECT_EQ(published.second.size(), 38u) << "a braced GUID";
  EXPECT_TRUE(act(DSPRINT_UPDATE));
  // Comparing the pair also covers the GUID: an update that created a new entry would return a
  // different one.
  EXPECT_EQ(info7(), published) << "an update keeps the entry";
  EXPECT_TRUE(act(DSPRINT_UNPUBLISH));
  EXPECT_EQ(info7(), std::make_pair(DSPRINT_UNPUBLISH, std::u16string()));
  EXPECT_FALSE(act(0x40));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ClosePrinter(printer);
}

// Writes through one interface and reads through the other, in both directions, to show that
// printer data and the registry key are one store.
TEST_F(PrinterCallsTest, PrinterDataIsTheRegistryKeyOfThePrinter) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  const DWORD answer = 42;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Answer"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&answer)), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(plat::Current<plat::Registry>().GetDword(HKEY_LOCAL_MACHINE, kOfficeDataKey, u"Answer"), 42u);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOfficeDataKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // The text has no terminator. The size of 4 expected below therefore shows that the value is
  // passed on as stored, with nothing added.
  const BYTE text[] = {'h', 0, 'i', 0};
  ASSERT_EQ(RegSetValueExW(key, u"Greeting", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  RegCloseKey(key);

  DWORD type = 0;
  DWORD needed = 0;
  BYTE buffer[8] = {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD};
  // The lower-case name must find the value stored as Greeting. These data calls return their
  // error code directly, so GetLastError is not consulted.
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"greeting"), &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(type, REG_SZ) << "the type comes with the size";
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Greeting"), &type, nullptr, 64, &needed), ERROR_MORE_DATA)
      << "no buffer asks for the size whatever size is given";
  // Three bytes is one short of the four stored, the closest size that must still be refused.
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Greeting"), &type, buffer, 3, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(buffer[0], 0xCD) << "a short buffer stays untouched";
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Greeting"), &type, buffer, 8, &needed), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(buffer, text, 4), 0);
  // The call was offered 8 bytes but may write only the 4 of the value.
  EXPECT_EQ(buffer[4], 0xCD);
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Missing"), &type, buffer, 8, &needed),
            ERROR_FILE_NOT_FOUND);
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, HandleWithoutAdministratorAccessRefusesEveryChange) {
  HANDLE printer = Open(kOfficePrinter, 0);
  const DWORD value = 1;
  EXPECT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Answer"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4),
            ERROR_ACCESS_DENIED);
  // The access check must come before the write, so no value may appear in the registry.
  EXPECT_FALSE(plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, kOfficeDataKey, u"Answer"));

  const std::vector<BYTE> current = Info2(printer);
  PRINTER_INFO_2W change = AsInfo2(current);
  change.pComment = const_cast<LPWSTR>(u"changed");
  PRINTER_INFO_7W publish{nullptr, DSPRINT_PUBLISH};
  // Form sizes are in thousandths of a millimetre, so this card is 100 by 150 mm.
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {0, 0, 100000, 150000}};
  // The form Card does not exist when SetFormW and DeleteFormW run. Expecting access denied there
  // means that rights are checked before the form is looked up.
  const std::vector<std::pair<const char*, std::function<BOOL()>>> changes = {
      {"SetPrinterW 2", [&] { return SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&change), 0); }},
      {"SetPrinterW 7", [&] { return SetPrinterW(printer, 7, reinterpret_cast<LPBYTE>(&publish), 0); }},
      {"AddFormW", [&] { return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)); }},
      {"SetFormW", [&] { return SetFormW(printer, const_cast<LPWSTR>(u"Card"), 1, reinterpret_cast<LPBYTE>(&form)); }},
      {"DeleteFormW", [&] { return DeleteFormW(printer, const_cast<LPWSTR>(u"Card")); }},
      {"DeletePrinter", [&] { return DeletePrinter(printer); }},
  };
  for (const auto& [name, call] : changes) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(AsInfo2(Info2(printer)).pComment, nullptr);
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, RestrictedUserOpensToPrintButNotToAdminister) {
  ASSERT_TRUE(plat::Current<plat::Spooler>().SetUserRights(kOfficePrinter, PRINTER_ACCESS_USE));
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Starts as a non-null value, so the null check below proves that the failed open cleared it.
  HANDLE printer = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &printer, &all));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(printer, nullptr);
  // Without defaults no administrative access is requested, so the same user gets a handle.
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &printer, nullptr));
  ClosePrinter(printer);
}

// Covers a handle already closed, a handle of another kind and a name that was never installed.
TEST_F(PrinterCallsTest, StaleAndForeignHandlesFailCleanly) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  ASSERT_TRUE(ClosePrinter(printer));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_FALSE(ClosePrinter(reinterpret_cast<HANDLE>(key))) << "a registry handle is no printer";
  // The key still closes normally, so the refused ClosePrinter did not release it by mistake.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  HANDLE missing = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Nobody"), &missing, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

// Uses two handles, because deletion must also affect a handle that took no part in it.
TEST_F(PrinterCallsTest, DeletedPrinterTakesItsDataAndItsHandlesStopWorking) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  HANDLE other = Open(kOfficePrinter, 0);
  ASSERT_TRUE(DeletePrinter(printer));
  EXPECT_FALSE(plat::Current<plat::Registry>().KeyExists(HKEY_LOCAL_MACHINE, kOfficeDataKey));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(other, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Deletion makes the handles useless for queries but does not close them; each still has to be
  // closed once, and that succeeds.
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_TRUE(ClosePrinter(other));
  HANDLE again = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &again, nullptr));
}

TEST_F(PrinterCallsTest, InjectedFaultsFailTheChosenCallsWithTheirErrorAndChangeNothing) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  auto& faults = plat::Current<plat::SpoolerFaults>();
  const DWORD value = 7;
  auto setData = [&] {
    return SetPrinterDataW(printer, const_cast<LPWSTR>(u"Value"), REG_DWORD,
                           reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4);
  };
  // The last two arguments are the number of failures and the number of calls let through first.
  // Here the first call passes, the second fails and the third passes again.
  faults.Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  EXPECT_EQ(setData(), ERROR_SUCCESS) << "the skipped call";
  // Removes what the skipped call wrote; otherwise the value would still be there and the check
  // after the failing call could not tell who stored it.
  ASSERT_EQ(plat::Current<plat::Registry>().DeleteValue(HKEY_LOCAL_MACHINE, kOfficeDataKey, u"Value"), true);
  EXPECT_EQ(setData(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, kOfficeDataKey, u"Value"));
  EXPECT_EQ(setData(), ERROR_SUCCESS) << "one fault only";

  // With no skip count the fault starts at once: two opens fail and the third succeeds.
  faults.Fail(plat::SpoolerCall::OpenPrinter, ERROR_ACCESS_DENIED, 2);
  HANDLE opened = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &opened, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &opened, nullptr));
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kOfficePrinter), &opened, nullptr));
  ClosePrinter(opened);

  faults.Fail(plat::SpoolerCall::GetPrinter, ERROR_GEN_FAILURE, 1);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_EQ(needed, 0u) << "a failed call reports no size";

  faults.Fail(plat::SpoolerCall::AddPrinter, ERROR_OUTOFMEMORY, 1);
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Second");
  info.pPortName = const_cast<LPWSTR>(u"LPT2:");
  info.pDriverName = const_cast<LPWSTR>(kDriver);
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_OUTOFMEMORY);
  HANDLE second = nullptr;
  // The name must stay unknown, so the failed AddPrinterW left no half-made printer behind.
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Second"), &second, nullptr));
  ClosePrinter(printer);
}

TEST_F(PrinterCallsTest, UnsupportedLevelsAndEnvironmentsAreRefused) {
  HANDLE printer = Open(kOfficePrinter, PRINTER_ALL_ACCESS);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  EXPECT_FALSE(GetPrinterDriverW(printer, const_cast<LPWSTR>(u"Windows x64"), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  // The same action is accepted with command 0 elsewhere in these tests, so the refusal comes from
  // the command argument of 1.
  PRINTER_INFO_7W info{nullptr, DSPRINT_PUBLISH};
  EXPECT_FALSE(SetPrinterW(printer, 7, reinterpret_cast<LPBYTE>(&info), 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ClosePrinter(printer);
}

}  // namespace
