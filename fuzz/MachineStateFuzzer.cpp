// Feeds arbitrary bytes to the loader of a kept machine. The header's length and
// checksum are set to match the input first (when it is long enough to have a header),
// so that the fuzzer reaches the registry, spooler and file-list readers behind them.
//
// An input is refused or accepted whole. An accepted one of the current version encodes
// back to exactly its own bytes (the layout has one spelling for each machine; an older
// version's is rewritten in the current one), and, put in place on a fresh machine,
// serves the spooler calls: every printer opens and describes itself, and the forms
// enumerate. Stored files are left out when putting it in place: their bytes are kept
// beside a state file, which an input alone does not have.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/system/Handles.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/MachineStateFile.h"
#include "platform/spooler/SandboxFiles.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/Winspool.h"

namespace {

using fuzz::Bytes;
namespace fs = std::filesystem;

void PutU32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Makes the header's body length and checksum those of the rest of the input.
void SealHeader(Bytes& bytes) {
  if (bytes.size() < plat::MachineStateFile::kHeaderSize) return;
  const std::span<const uint8_t> body(bytes.data() + plat::MachineStateFile::kHeaderSize,
                                      bytes.size() - plat::MachineStateFile::kHeaderSize);
  PutU32(bytes, 8, static_cast<uint32_t>(body.size()));
  PutU32(bytes, 12, plat::MachineStateFile::Checksum(body));
}

void ExpectServes(const plat::SpoolerContents& contents) {
  for (const plat::SpoolerPrinter& printer : contents.printers) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &handle, nullptr)) {
      if (GetLastError() == ERROR_ACCESS_DENIED) continue;
      fuzz::Report("a loaded printer does not open");
    }
    DWORD needed = 0;
    static_cast<void>(GetPrinterW(handle, 2, nullptr, 0, &needed));  // a size query: it only fills `needed`
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(handle, 2, info.data(), needed, &needed)) fuzz::Report("a loaded printer does not describe itself");
    DWORD returned = 0;
    static_cast<void>(EnumFormsW(handle, 1, nullptr, 0, &needed, &returned));  // a size query: it only fills `needed`
    std::vector<BYTE> forms(needed);
    if (!EnumFormsW(handle, 1, forms.data(), needed, &needed, &returned) ||
        returned != 41 + contents.forms.size()) {
      fuzz::Report("the loaded forms do not enumerate");
    }
    ClosePrinter(handle);
  }
}

void PutInPlace(const plat::MachineImage& image) {
  fuzz::SetUpWorld();
  std::string why;
  std::vector<plat::SandboxEntry> files = image.files;
  std::erase_if(files, [](const plat::SandboxEntry& entry) { return entry.stored.has_value(); });
  plat::PlacedFiles placed;
  if (plat::SandboxFiles::Replace(plat::Current<plat::FileSystem>().SandboxRoot(), files, why, placed) !=
      plat::SandboxFiles::Replaced::Done) {
    fuzz::Report("accepted files could not be put in place");
  }
  if (!plat::RegistryFile::Decode(image.registry, plat::Current<plat::Registry>())) {
    fuzz::Report("an accepted registry does not load");
  }
  plat::Current<plat::Spooler>().Replace(image.spooler);
  ExpectServes(image.spooler);
}

// Seeds: the states of an empty machine and of one with drivers, printers, forms and
// files, saved by the kept-machine calls.
void AddDriver() {
  CreateDirectoryW(u"C:\\Setup", nullptr);
  // The module is large enough to be kept apart from the state, as a stored file.
  const std::string module(plat::SandboxFiles::kLargeFileSize, 'M');
  const std::pair<const char16_t*, std::string_view> files[] = {
      {u"C:\\Setup\\Z410UI.DLL", module}, {u"C:\\Setup\\Z410.DAT", "bytes"}, {u"C:\\Setup\\Z410.HLP", "bytes"}};
  for (const auto& [name, bytes] : files) {
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!wrote) fuzz::Report("a seed driver file could not be written");
  }
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"Z410 Driver");
  driver.pDriverPath = const_cast<LPWSTR>(u"C:\\Setup\\Z410UI.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"C:\\Setup\\Z410.DAT");
  driver.pConfigFile = const_cast<LPWSTR>(u"C:\\Setup\\Z410UI.DLL");
  driver.pHelpFile = const_cast<LPWSTR>(u"C:\\Setup\\Z410.HLP");
  driver.pDependentFiles = const_cast<LPWSTR>(u"C:\\Setup\\Z410.DAT\0");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) fuzz::Report("the seed driver was not added");
}

void AddPrinters() {
  DEVMODEW devMode{};
  devMode.dmSize = sizeof devMode;
  devMode.dmDriverExtra = 0;
  devMode.dmFields = DM_ORIENTATION;
  devMode.dmOrientation = DMORIENT_LANDSCAPE;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Local");
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(u"Z410 Driver");
  info.pComment = const_cast<LPWSTR>(u"comment");
  info.pDevMode = &devMode;
  HANDLE local = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  PRINTER_INFO_7W publish{nullptr, DSPRINT_PUBLISH};
  const DWORD value = 7;
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Card"), {1000, 2000}, {0, 0, 1000, 2000}};
  const bool made = SetPrinterW(local, 7, reinterpret_cast<LPBYTE>(&publish), 0) &&
                    SetPrinterDataW(local, const_cast<LPWSTR>(u"Value"), REG_DWORD,
                                    reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4) == ERROR_SUCCESS &&
                    AddFormW(local, 1, reinterpret_cast<LPBYTE>(&form));
  if (!made) fuzz::Report("the seed printer was not set up");
  ClosePrinter(local);
  info.pPrinterName = const_cast<LPWSTR>(u"Remote");
  info.pDevMode = nullptr;
  ClosePrinter(AddPrinterW(const_cast<LPWSTR>(u"\\\\SERVER"), 2, reinterpret_cast<LPBYTE>(&info)));
  if (!plat::Current<plat::Spooler>().SetUserRights(u"\\\\SERVER\\Remote", PRINTER_ACCESS_USE)) {
    fuzz::Report("the seed remote printer has no rights");
  }
}

void WriteStateSeed(const fs::path& directory) {
  if (!plat::KeepMachineIn(directory).ok || !plat::SaveKeptMachine().ok) fuzz::Report("cannot save a seed");
  std::ifstream in(plat::KeptMachine::StateFile(directory), std::ios::binary);
  fuzz::WriteSeed(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void WriteSeeds() {
  std::string pattern = (fs::temp_directory_path() / "z410-seeds-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fuzz::Report("cannot make a seed directory");
  fuzz::SetUpWorld();
  WriteStateSeed(fs::path(pattern) / "empty");
  fuzz::SetUpWorld();
  AddDriver();
  AddPrinters();
  WriteStateSeed(fs::path(pattern) / "full");
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, data + size);
  SealHeader(bytes);
  std::string why;
  std::optional<plat::MachineImage> image = plat::MachineStateFile::Decode(bytes, why);
  if (!image) {
    if (why.empty()) fuzz::Report("a refusal without a reason");
    return 0;
  }
  const Bytes encoded = plat::MachineStateFile::Encode(*image);
  const bool currentVersion = encoded.size() >= 8 && std::equal(encoded.begin() + 4, encoded.begin() + 8, bytes.begin() + 4);
  if (currentVersion && encoded != bytes) fuzz::Report("an accepted state encodes to other bytes");
  std::optional<plat::MachineImage> again = plat::MachineStateFile::Decode(encoded, why);
  if (!again || plat::MachineStateFile::Encode(*again) != encoded) fuzz::Report("a rewritten state does not read back");
  PutInPlace(*image);
  return 0;
}
