// A host process of Z410UI.DLL for the stress program's host scenario (HostStress.cpp). It
// links the platform alone and exports it to the module, as a printing application's
// process holds the system the driver runs on, puts one printer of the Z410c model on its
// machine, loads the module and plays one part, named by its argument:
//   start-document-and-exit  starts a document on a device context of its own and ends
//                            the process at once, while the module's keep-alive worker runs;
//   open-sheet               opens the document sheet, which calls the module's own
//                            extension-UI exports through their pointers, cancels it and
//                            frees the module.
// Exit status: 0 once the part was played, 2 when a step before it failed, 1 for a wrong
// argument. A sanitizer's finding ends the process with a status of its own, and a host
// that hangs (in its end, say) is ended by SIGALRM after a minute.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/gdi/Gdi32.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "platform/system/World.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/PrivateModules.h"

namespace {

using DocumentEventFn = INT (*)(HANDLE, HDC, INT, ULONG, LPVOID, ULONG, LPVOID);
using SheetFn = LONG (*)(PROPSHEETUI_INFO*, LPARAM);

constexpr const char16_t* kHostDriver = u"Z410 Stress Host Driver";
constexpr const char16_t* kHostPrinter = u"Office";
constexpr const char16_t* kDriverDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\";
constexpr int kSetupFailed = 2;
// Room for the driver's private DEVMODE part behind the public one.
constexpr size_t kPrivatePartRoom = 1024;

[[noreturn]] void FailedAt(const char* step) {
  std::fprintf(stderr, "stresshost: %s failed (error %lu)\n", step, static_cast<unsigned long>(GetLastError()));
  std::exit(kSetupFailed);
}

void Require(bool ok, const char* step) {
  if (!ok) FailedAt(step);
}

void WriteMachineFile(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Require(file != INVALID_HANDLE_VALUE, "creating a driver file");
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  Require(ok, "writing a driver file");
}

std::string ModelBytes() {
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
  Require(static_cast<bool>(in), "reading the Z410c data file the build made");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The driver, installed as an installer does (its files copied into the driver
// directory), then the build's modules mounted over that directory with the Z410c model
// as the driver's data file, and one printer.
void InstallThePrinter() {
  WriteMachineFile(std::u16string(kDriverDirectory) + u"Z410UI.DLL", "module");
  WriteMachineFile(std::u16string(kDriverDirectory) + u"Z410.DAT", "data file");
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kHostDriver);
  driver.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"Z410.DAT");
  driver.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
  Require(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)) != FALSE, "adding the driver");
  auto& files = plat::Current<plat::FileSystem>();
  Require(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())),
          "mounting the module directory");
  WriteMachineFile(files.ModuleDirectory() + u"\\Z410.DAT", ModelBytes());
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = const_cast<LPWSTR>(kHostPrinter);
  printer.pPortName = const_cast<LPWSTR>(u"LPT1:");
  printer.pDriverName = const_cast<LPWSTR>(kHostDriver);
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
  Require(added != nullptr, "adding the printer");
  ClosePrinter(added);
}

HANDLE OpenThePrinter() {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  Require(OpenPrinterW(const_cast<LPWSTR>(kHostPrinter), &printer, &defaults) != FALSE, "opening the printer");
  return printer;
}

[[noreturn]] void StartADocumentAndExit(HMODULE module) {
  auto event = reinterpret_cast<DocumentEventFn>(GetProcAddress(module, "DrvDocumentEvent"));
  Require(event != nullptr, "finding DrvDocumentEvent");
  HANDLE printer = OpenThePrinter();
  DEVMODEW devMode{};
  std::char_traits<char16_t>::copy(devMode.dmDeviceName, kHostPrinter, std::char_traits<char16_t>::length(kHostPrinter));
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  DEVMODEW* copy = nullptr;
  DOCEVENT_CREATEDCPRE creation{const_cast<LPWSTR>(kHostDriver), const_cast<LPWSTR>(kHostPrinter), &devMode, FALSE};
  Require(event(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof creation, &creation, sizeof copy, &copy) ==
              DOCUMENTEVENT_SUCCESS,
          "creating the device context (pre)");
  HDC dc = CreateDCW(kHostDriver, kHostPrinter, nullptr, copy);
  Require(dc != nullptr, "creating the device context");
  Require(event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr) == DOCUMENTEVENT_SUCCESS,
          "creating the device context (post)");
  DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), u"Budget.xls", nullptr, nullptr, 0};
  DOCINFOW* infoPointer = &info;
  Require(event(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof infoPointer, &infoPointer, 0, nullptr) ==
              DOCUMENTEVENT_SUCCESS,
          "starting the document");
  std::exit(0);
}

int OpenTheSheet(HMODULE module) {
  auto sheetFunction = reinterpret_cast<SheetFn>(GetProcAddress(module, "DrvDocumentPropertySheets"));
  Require(sheetFunction != nullptr, "finding DrvDocumentPropertySheets");
  HANDLE printer = OpenThePrinter();
  std::vector<BYTE> out(sizeof(DEVMODEW) + kPrivatePartRoom, 0);
  DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize,
                                0,
                                printer,
                                const_cast<LPWSTR>(kHostPrinter),
                                nullptr,
                                reinterpret_cast<DEVMODEW*>(out.data()),
                                static_cast<DWORD>(out.size()),
                                DM_COPY};
  bool cancelled = false;
  plat::Current<plat::PropertySheetHost>().Queue([&cancelled](plat::PropertySheet& sheet) { cancelled = sheet.Cancel(); });
  DWORD result = 0;
  Require(CommonPropertySheetUIW(nullptr, sheetFunction, reinterpret_cast<LPARAM>(&header), &result) == CPSUI_CANCEL &&
              cancelled,
          "opening and cancelling the document sheet");
  ClosePrinter(printer);
  Require(FreeLibrary(module) != FALSE, "freeing the module");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view part = argc == 2 ? argv[1] : "";
  if (part != "start-document-and-exit" && part != "open-sheet") {
    std::fprintf(stderr, "usage: stresshost start-document-and-exit | open-sheet\n");
    return 1;
  }
  // A host that hangs ends by SIGALRM at the tests' hang guard.
  alarm(static_cast<unsigned>(std::chrono::seconds(::test::HangGuard()).count()));
  InstallThePrinter();
  HMODULE module = LoadLibraryW(u"Z410UI.DLL");
  Require(module != nullptr, "loading Z410UI.DLL");
  if (part == "start-document-and-exit") StartADocumentAndExit(module);
  return OpenTheSheet(module);
}
