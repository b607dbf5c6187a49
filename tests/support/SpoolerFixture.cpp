/*
 * Prepares a simulated machine for print spooler tests by calling the same Win32-style functions a
 * program would. SetUp installs the driver, which the printers from AddPrinter name, and Open then
 * gives handles to such printers. The file helpers serve both the installation and tests that look
 * at files.
 */
#include "support/SpoolerFixture.h"

#include "platform/files/Files.h"
#include "platform/system/Handles.h"

namespace plat::test {

void SpoolerFixture::SetUp() {
  // The base resets the world, so the driver has to be installed after it.
  WorldTest::SetUp();
  InstallTestDriver();
}

void SpoolerFixture::InstallTestDriver() {
  WriteFile(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\Z410UI.DLL", "module");
  WriteFile(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\Z410.DAT", "data file");
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(kDriver);
  info.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
  info.pDataFile = const_cast<LPWSTR>(u"Z410.DAT");
  info.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) << GetLastError();
}

void SpoolerFixture::WriteFile(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The leading :: is needed because the member of the same name hides the API function.
  ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

std::string SpoolerFixture::ReadFile(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Whatever the reason the open fails, the caller gets this text and no test failure, so a test
  // can compare against it.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  EXPECT_TRUE(::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
  CloseHandle(file);
  return bytes;
}

void SpoolerFixture::AddPrinter(const char16_t* name, DEVMODEW* devMode) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name);
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(kDriver);
  info.pDevMode = devMode;
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(printer, nullptr) << GetLastError();
  ClosePrinter(printer);
}

HANDLE SpoolerFixture::Open(const char16_t* name, ACCESS_MASK access) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE printer = nullptr;
  // On failure the test is marked failed but goes on with the handle returned here; on success the
  // caller has to close it.
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults)) << GetLastError();
  return printer;
}

}  // namespace plat::test
