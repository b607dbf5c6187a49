// Documents printed at once on every thread, each through a UI driver object of its own as
// a printer device context holds one from creation to deletion: every document event must
// answer as it does for a document printed alone, and each context's log must hold its own
// document's job escapes exactly once. A document state shared by the process would let
// one document's start reset another's and one notice thread overwrite another's handle.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MachineFiles.h"
#include "Scenarios.h"
#include "driver/GDriverServer.h"
#include "driver/GOSFactory.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiControl.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GNTUIDriver.h"

namespace stress {
namespace {

constexpr const char16_t* kDriver = u"Stress Z410 Documents";
constexpr const char16_t* kDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\";
constexpr const char* kUserEscape = "ExtEscape 0x303EB8EF";
constexpr const char* kUuidEscape = "ExtEscape 0x303EB8F1";

std::u16string PrinterName(int thread) {
  const std::string name = "Documents " + std::to_string(thread);
  return std::u16string(name.begin(), name.end());
}

// The Z410c data file the build made; empty when it makes none.
std::string ModelBytes() {
  std::ifstream in(std::string(::test::ModelDir()) + "/z410c.gpd", std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The model as the driver's data file, the driver and one printer per thread.
bool InstallPrinters(int threads, const std::string& model) {
  if (!WriteMachineFile(std::u16string(kDirectory) + u"Z410DOC.GPD", model) ||
      !WriteMachineFile(std::u16string(kDirectory) + u"Z410DOC.DLL", "module")) {
    return false;
  }
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(kDriver);
  info.pDriverPath = const_cast<LPWSTR>(u"Z410DOC.DLL");
  info.pDataFile = const_cast<LPWSTR>(u"Z410DOC.GPD");
  info.pConfigFile = const_cast<LPWSTR>(u"Z410DOC.DLL");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) return false;
  for (int thread = 0; thread < threads; ++thread) {
    std::u16string name = PrinterName(thread);
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = name.data();
    printer.pPortName = const_cast<LPWSTR>(u"LPT1:");
    printer.pDriverName = const_cast<LPWSTR>(kDriver);
    // A printer left by an earlier run of the scenario serves as well.
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (added != nullptr) ClosePrinter(added);
  }
  return true;
}

size_t Count(const std::vector<std::string>& log, const char* prefix) {
  size_t count = 0;
  for (const std::string& line : log) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

void PrintDocument(StressRun& run, GNTUIDriver& driver, HANDLE printer, std::u16string name, int pages) {
  const auto event = [&](HDC dc, INT code, ULONG inputSize, void* input, ULONG outputSize, void* output) {
    return driver.DocumentEvent(printer, dc, code, inputSize, input, outputSize, output);
  };
  DEVMODEW devMode{};
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 31), devMode.dmDeviceName);
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof devMode;
  DOCEVENT_CREATEDCPRE creation{const_cast<LPWSTR>(kDriver), name.data(), &devMode, FALSE};
  DEVMODEW* copy = nullptr;
  run.Check(event(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof creation, &creation, sizeof copy, &copy) == 1 &&
                copy != nullptr,
            "creation handed out no copy");
  HDC dc = CreateDCW(kDriver, name.c_str(), nullptr, copy);
  if (!run.Check(dc != nullptr, "no device context")) return;
  bool answered = event(dc, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr) == 1;
  DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), u"Stress", nullptr, nullptr, 0};
  answered = event(dc, DOCUMENTEVENT_STARTDOC, sizeof document, &document, 0, nullptr) == 1 && answered;
  answered = event(dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr) == 1 && answered;
  for (int page = 0; page < pages; ++page) {
    answered = event(dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr) == 1 && answered;
    answered = event(dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr) == 1 && answered;
  }
  answered = event(dc, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr) == 1 && answered;
  answered = event(dc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr) == 1 && answered;
  run.Check(answered, "a document event failed");
  const std::vector<std::string> log = plat::PrinterDcLog(dc);
  run.Check(Count(log, kUserEscape) == 1 && Count(log, kUuidEscape) == 1,
            "a context's log does not hold its own document's escapes once");
  run.Check(event(dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr) == 0, "deletion answered");
  DeleteDC(dc);
}

}  // namespace

void DocumentStress(StressRun& run) {
  auto& files = plat::Current<plat::FileSystem>();
  if (!run.Check(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()), "module directory not mounted")) return;
  const bool ownFactory = GOSFactory::Instance() == nullptr;
  if (ownFactory) GOSFactory::Install(std::make_unique<GNTOSFactory>());
  // A build without data files has nothing to print with.
  const std::string model = ModelBytes();
  if (!model.empty() && run.Check(InstallPrinters(run.Threads(), model), "driver or printers not installed")) {
    run.OnAllThreads([&](int thread) {
      std::u16string name = PrinterName(thread);
      HANDLE printer = nullptr;
      if (!run.Check(OpenPrinterW(name.data(), &printer, nullptr) != FALSE, "printer not opened")) return;
      {
        GNTUIDriver driver(printer, name.c_str(), kDriver, u"LPT1:", 1);
        if (run.Check(GDriverServer::InitialiseDriver(driver), "model not loaded")) {
          const int documents = std::max(1, run.Iterations() / 20);
          for (int document = 0; document < documents; ++document) {
            PrintDocument(run, driver, printer, name, 1 + (thread + document) % 4);
          }
        }
      }
      ClosePrinter(printer);
    });
  }
  if (ownFactory) GOSFactory::Install(nullptr);
}

}  // namespace stress
