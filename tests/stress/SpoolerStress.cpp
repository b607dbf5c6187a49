// The spooler used from every thread at once: each thread adds a printer of its own on one
// shared driver, writes and reads its printer data, changes its default device mode, adds
// and deletes a form of its own while the others enumerate the forms, and deletes its
// neighbour's pair printer while the neighbour may hold it open; the first thread saves
// the spooler's contents while the others change them. What a thread wrote under its own
// names must read back unchanged; a handle of a deleted printer must fail cleanly; every
// saved contents must load again.

#include <cstring>
#include <string>
#include <vector>

#include "Scenarios.h"
#include "platform/files/Files.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/World.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerFile.h"
#include "platform/spooler/Winspool.h"

namespace stress {
namespace {

constexpr const char16_t* kSpoolerDriver = u"Stress Driver";

std::u16string WidenedName(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool InstallDriver() {
  for (const char16_t* name : {u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\STRESS.DLL",
                               u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\STRESS.DAT"}) {
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
  }
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(kSpoolerDriver);
  info.pDriverPath = const_cast<LPWSTR>(u"STRESS.DLL");
  info.pDataFile = const_cast<LPWSTR>(u"STRESS.DAT");
  info.pConfigFile = const_cast<LPWSTR>(u"STRESS.DLL");
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info));
}

HANDLE AddPrinter(const std::u16string& name) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(kSpoolerDriver);
  return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
}

// The printer's level-2 record. Another thread may change the printer between the size
// query and the fill, so a record that outgrew its buffer is asked for again, as the
// forms are.
std::vector<BYTE> PrinterInfo(HANDLE printer) {
  DWORD needed = 0;
  static_cast<void>(GetPrinterW(printer, 2, nullptr, 0, &needed));  // a size query: it only fills `needed`
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<BYTE> bytes(needed);
    if (GetPrinterW(printer, 2, bytes.data(), needed, &needed)) return bytes;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

void OwnPrinterRound(StressRun& run, HANDLE printer, int round) {
  const DWORD value = static_cast<DWORD>(round);
  run.Check(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Round"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4) == ERROR_SUCCESS,
            "own printer data not written");
  DWORD read = 0;
  DWORD needed = 0;
  run.Check(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Round"), nullptr, reinterpret_cast<LPBYTE>(&read), 4,
                            &needed) == ERROR_SUCCESS && read == value,
            "own printer data did not read back");

  std::vector<BYTE> current = PrinterInfo(printer);
  if (!run.Check(!current.empty(), "own printer not described")) return;
  PRINTER_INFO_2W info;
  std::memcpy(&info, current.data(), sizeof info);
  DEVMODEW devMode{};
  devMode.dmSize = sizeof devMode;
  devMode.dmFields = DM_COPIES;
  devMode.dmCopies = static_cast<SHORT>(round % 100 + 1);
  info.pDevMode = &devMode;
  run.Check(SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&info), 0), "own device mode not stored");
  std::vector<BYTE> changed = PrinterInfo(printer);
  PRINTER_INFO_2W after;
  std::memcpy(&after, changed.data(), sizeof after);
  run.Check(after.pDevMode != nullptr && after.pDevMode->dmCopies == devMode.dmCopies,
            "own device mode did not read back");
}

void FormRound(StressRun& run, HANDLE printer, int thread) {
  const std::u16string name = WidenedName("Form " + std::to_string(thread));
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name.c_str()), {1000, 2000}, {0, 0, 1000, 2000}};
  run.Check(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)), "own form not added");
  DWORD needed = 0;
  DWORD returned = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<BYTE> forms(needed);
    if (EnumFormsW(printer, 1, forms.data(), needed, &needed, &returned)) break;
    run.Check(GetLastError() == ERROR_INSUFFICIENT_BUFFER, "enumerating the forms failed oddly");
  }
  run.Check(DeleteFormW(printer, const_cast<LPWSTR>(name.c_str())), "own form not deleted");
}

void PairRound(StressRun& run, int thread) {
  const std::u16string pair = WidenedName("Pair " + std::to_string(thread / 2));
  HANDLE printer = AddPrinter(pair);
  if (!printer) {
    run.Check(GetLastError() == ERROR_PRINTER_ALREADY_EXISTS, "pair printer not added");
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(pair.c_str()), &printer, &all)) return;
  }
  const std::vector<BYTE> info = PrinterInfo(printer);
  run.Check(!info.empty() || GetLastError() == ERROR_INVALID_HANDLE, "pair printer failed oddly");
  if (thread % 2 == 0) {
    run.Check(DeletePrinter(printer) || GetLastError() == ERROR_INVALID_HANDLE, "pair printer not deleted");
  }
  run.Check(ClosePrinter(printer), "pair handle not closed");
}

void SpoolerSnapshotRound(StressRun& run) {
  plat::Spooler& spooler = plat::Current<plat::Spooler>();
  std::vector<uint8_t> bytes;
  {
    auto lock = spooler.Lock();
    bytes = plat::SpoolerFile::Encode(spooler.Contents());
  }
  run.Check(plat::SpoolerFile::Decode(bytes).has_value(), "a snapshot of the spooler does not load");
}

}  // namespace

void SpoolerStress(StressRun& run) {
  if (!run.Check(InstallDriver(), "stress driver not installed")) return;
  run.OnAllThreads([&](int thread) {
    HANDLE own = AddPrinter(WidenedName("Printer " + std::to_string(thread)));
    if (!run.Check(own != nullptr, "own printer not added")) return;
    for (int round = 0; round < run.Iterations(); ++round) {
      OwnPrinterRound(run, own, round);
      FormRound(run, own, thread);
      PairRound(run, thread);
      if (thread == 0) SpoolerSnapshotRound(run);
    }
    run.Check(DeletePrinter(own) && ClosePrinter(own), "own printer not removed");
  });
}

}  // namespace stress
