/*
 * Installs and removes printer drivers and printers through the spooler calls and checks the
 * copied files, the returned records, the registry key and the error codes. DriverInfo fetches the
 * driver record behind a named printer, and PrinterRecord fills the minimum that AddPrinterW is
 * given here. Failed installs are checked by their after-effects too: a later AddPrinterW that
 * names the driver must find it unknown. Records read back hold pointers into their byte buffer,
 * so the tests keep that buffer alive while they use the strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/SpoolerFixture.h"
#include "platform/files/FileFaults.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"

namespace {

using plat::test::SpoolerFixture;

// The last part is the driver version, the same 3 that the driver records carry in cVersion.
constexpr const char16_t* kVersionDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";

class InstallCallsTest : public SpoolerFixture {
 protected:
  // Returns the raw bytes and not the structure, because the structure's strings lie in the same
  // buffer. Closing the printer does not affect them.
  static std::vector<BYTE> DriverInfo(const char16_t* printerName) {
    HANDLE printer = Open(printerName, 0);
    std::vector<BYTE> bytes = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) {
      return GetPrinterDriverW(printer, nullptr, 2, b, s, n);
    });
    ClosePrinter(printer);
    return bytes;
  }

  // The record borrows the caller's strings and copies nothing, so they must last until the call
  // that takes the record is over. Fields not set here stay null or zero.
  static PRINTER_INFO_2W PrinterRecord(const char16_t* name, const char16_t* driver) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(u"LPT1:");
    info.pDriverName = const_cast<LPWSTR>(driver);
    return info;
  }
};

TEST_F(InstallCallsTest, DriverFilesAreCopiedIntoTheVersionDirectoryAndNamedByTheDriverRecord) {
  AddPrinter(u"Installed");
  const std::vector<BYTE> bytes = DriverInfo(u"Installed");
  DRIVER_INFO_2W info;
  std::memcpy(&info, bytes.data(), sizeof info);
  EXPECT_EQ(info.cVersion, 3u);
  EXPECT_EQ(std::u16string(info.pName), kDriver);
  EXPECT_EQ(std::u16string(info.pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(info.pDataFile), std::u16string(kVersionDirectory) + u"Z410.DAT");
  EXPECT_EQ(std::u16string(info.pDriverPath), std::u16string(kVersionDirectory) + u"Z410UI.DLL");
  // The contents are compared as well as the path, which shows that the file was really copied to
  // the place the record names.
  EXPECT_EQ(ReadFile(info.pDataFile), "data file");

  const std::vector<BYTE> directory = TwoCall([](LPBYTE b, DWORD s, LPDWORD n) {
    return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, s, n);
  });
  // The directory call answers without the version part; the driver files themselves sit one level
  // below, in 3.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(directory.data())),
            u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86");
}

TEST_F(InstallCallsTest, ReinstallReplacesTheDriverAndAFailedCopyInstallsNothing) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Setup", nullptr));
  WriteFile(u"C:\\Setup\\NEW.DAT", "new data");
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(kDriver);
  info.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
  // The data file is given by a full path outside the driver directory, and its text differs from
  // the first one, so the read below can tell which file was installed.
  info.pDataFile = const_cast<LPWSTR>(u"C:\\Setup\\NEW.DAT");
  info.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) << GetLastError();
  AddPrinter(u"Upgraded");
  DRIVER_INFO_2W read;
  std::vector<BYTE> bytes = DriverInfo(u"Upgraded");
  std::memcpy(&read, bytes.data(), sizeof read);
  EXPECT_EQ(ReadFile(read.pDataFile), "new data");

  // The record is reused under a new driver name. That way the final check for an unknown driver
  // cannot be satisfied or spoiled by the one already installed.
  info.pName = const_cast<LPWSTR>(u"Broken Driver");
  info.pDataFile = const_cast<LPWSTR>(u"C:\\Setup\\MISSING.DAT");
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // The source exists again, so the next failure can come only from the injected rename fault and
  // not from a missing file.
  info.pDataFile = const_cast<LPWSTR>(u"C:\\Setup\\NEW.DAT");
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 1, 2);
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) << "the third file fails";
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  PRINTER_INFO_2W printer = PrinterRecord(u"On Broken", u"Broken Driver");
  // Adding a printer is the test for leftovers: had either failed install recorded the driver,
  // this call would find it.
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER) << "the failed installs added no driver";
}

TEST_F(InstallCallsTest, BadDriverAndPrinterRecordsAreRefused) {
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"Other");
  driver.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
  driver.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "no data file";
  // The data file is filled in first so that the environment is what the next call trips over.
  driver.pDataFile = const_cast<LPWSTR>(u"Z410.DAT");
  driver.pEnvironment = const_cast<LPWSTR>(u"Windows 4.0");
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  // The record still carries the bad environment, yet the error is about the server, so the server
  // name is judged first.
  EXPECT_FALSE(AddPrinterDriverW(const_cast<LPWSTR>(u"\\\\Server"), 3, reinterpret_cast<LPBYTE>(&driver)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  AddPrinter(u"Taken");
  struct Case {
    const char* what;
    const char16_t* server;
    const char16_t* name;
    const char16_t* port;
    DWORD error;
  };
  // TAKEN differs from the existing printer only in case and still counts as in use. A server name
  // has to begin with two backslashes, as the last case shows.
  for (const Case& c : {Case{"name in use", nullptr, u"TAKEN", u"LPT1:", ERROR_PRINTER_ALREADY_EXISTS},
                        Case{"comma in the name", nullptr, u"a,b", u"LPT1:", ERROR_INVALID_PRINTER_NAME},
                        Case{"backslash in the name", nullptr, u"a\\b", u"LPT1:", ERROR_INVALID_PRINTER_NAME},
                        Case{"empty name", nullptr, u"", u"LPT1:", ERROR_INVALID_PRINTER_NAME},
                        Case{"no port", nullptr, u"Free", u"", ERROR_UNKNOWN_PORT},
                        Case{"server without backslashes", u"Server", u"Free", u"LPT1:", ERROR_INVALID_NAME}}) {
    SCOPED_TRACE(c.what);
    // The driver is a known one in each case, so the refusal comes from the name, the port or the
    // server.
    PRINTER_INFO_2W info = PrinterRecord(c.name, kDriver);
    info.pPortName = const_cast<LPWSTR>(c.port);
    EXPECT_EQ(AddPrinterW(const_cast<LPWSTR>(c.server), 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(InstallCallsTest, NetworkPrinterNamesItsServerAndKeepsItsDataUnderACommaKey) {
  PRINTER_INFO_2W info = PrinterRecord(u"Shared", kDriver);
  HANDLE printer = AddPrinterW(const_cast<LPWSTR>(u"\\\\OFFICE"), 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(printer, nullptr) << GetLastError();
  std::vector<BYTE> bytes = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(printer, 2, b, s, n); });
  PRINTER_INFO_2W read;
  std::memcpy(&read, bytes.data(), sizeof read);
  EXPECT_EQ(std::u16string(read.pServerName), u"\\\\OFFICE");
  // The full name joins server and printer with a backslash, although the record that was passed
  // in held only Shared.
  EXPECT_EQ(std::u16string(read.pPrinterName), u"\\\\OFFICE\\Shared");
  // A backslash separates keys in a registry path, so the printer's key has commas in its place:
  // \\OFFICE\Shared becomes ,,OFFICE,Shared.
  EXPECT_TRUE(plat::Current<plat::Registry>().KeyExists(
      HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\,,OFFICE,Shared\\PrinterDriverData"));
  ClosePrinter(printer);
}

TEST_F(InstallCallsTest, DriverInUseCannotBeDeleted) {
  AddPrinter(u"User");
  // The printer just added uses the driver, and that alone blocks the deletion; the same call
  // succeeds once the printer has been deleted and its handle closed.
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(kDriver)));
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_DRIVER_IN_USE);
  HANDLE printer = Open(u"User", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  EXPECT_TRUE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(kDriver)));
  // The repeated call finds nothing left, which confirms that the deletion before it took the
  // driver away.
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(kDriver)));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
}

}  // namespace
