/*
 * Drives the two driver modules through their exported entry points on a simulated machine, for
 * tests that derive from the fixture. SetUp mounts the modules and makes a host folder; a test
 * then calls Install, which puts the model's data file in place and fills the printer and module
 * handles that the other methods use. Settings made through Configure are kept by the printer, so
 * later capability queries and jobs see them. PrintSample hands a DEVMODE to the job module and
 * brings the result back from a file in the host folder. TearDown undoes this in reverse and waits
 * until both modules are unloaded.
 */
#include "ModulePrinterFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <type_traits>

#include "jobmodule/JobModuleExports.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/Environment.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"
#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/HostFiles.h"
#include "support/PrivateModules.h"
#include "support/TestFolder.h"
#include "support/Waits.h"

namespace moduletest {

namespace {

using CapabilitiesCall = DWORD(HANDLE, LPWSTR, WORD, LPVOID, PDEVMODEW);
using DocumentPropertiesCall = LONG(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
using PrinterEventCall = BOOL(LPWSTR, INT, DWORD, LPARAM);
using PrinterPropertiesCall = BOOL(HWND, HANDLE);

// Whatever the model, its file is stored under this one name; the choice of model lies in the
// contents alone.
constexpr const char16_t* kDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT";
constexpr const char16_t* kSpoolFolder = u"C:\\JobSpool";

// The Configure tab of the device sheet and its More Configuration Options dialog.
constexpr int kDuplexUnit = 7023;
constexpr int kMopier = 7024;
constexpr int kMore = 7049;
// The dialog opened by the kMore button; its script is queued under this id.
constexpr WORD kMoreDialog = 7500;
constexpr int kHardDisk = 7046;

bool ModulesGone() {
  return GetModuleHandleW(u"Z410UI.DLL") == nullptr && GetModuleHandleW(u"Z410JOB.DLL") == nullptr;
}

// Looks in the build's model folder first and then in the test models: "z410c" becomes "z410c.gpd"
// in either. A successful second open clears the stream's failed state. If both fail, the test is
// marked failed and the result is an empty string.
std::string ModelFile(const std::string& model) {
  const std::string file = model + ".gpd";
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / file, std::ios::binary);
  if (!in) in.open(std::filesystem::path(::test::TestModelDir()) / file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ModulePrinterTest::SetUp() {
  SpoolerFixture::SetUp();
  auto& files = plat::Current<plat::FileSystem>();
  ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  folder_ = ::test::FreshTestFolder("z410-module");
}

void ModulePrinterTest::TearDown() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  // Freed in the opposite order to Install. Either handle is null when a test never called Install
  // or when loading failed.
  for (HMODULE module : {job_, ui_}) {
    if (module != nullptr) {
      EXPECT_TRUE(FreeLibrary(module));
    }
  }
  // The keep-alive worker holds the module a little longer; it must end with this machine.
  // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
  EXPECT_TRUE(::test::PollUntil(ModulesGone))
      << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
  EXPECT_TRUE(ModulesGone());
  std::filesystem::remove_all(folder_);
  SpoolerFixture::TearDown();
}

// The data file is written before the printer is added and the modules load. A failed ASSERT
// returns from this method only, so the caller carries on unless it checks.
void ModulePrinterTest::Install(const std::string& model) {
  WriteFile(kDataFile, ModelFile(model));
  AddPrinter(kPrinter);
  printer_ = Open(kPrinter, PRINTER_ACCESS_USE);
  ui_ = LoadLibraryW(u"Z410UI.DLL");
  ASSERT_NE(ui_, nullptr) << GetLastError();
  job_ = LoadLibraryW(u"Z410JOB.DLL");
  ASSERT_NE(job_, nullptr) << GetLastError();
}

void ModulePrinterTest::Initialise() {
  // The entry point takes a writable string, so it gets a copy of the constant name.
  std::u16string name = kPrinter;
  ASSERT_TRUE(Entry<PrinterEventCall>(ui_, "DrvPrinterEvent")(name.data(), PRINTER_EVENT_INITIALIZE,
                                                               PRINTER_EVENT_FLAG_NO_UI, 0));
}

void ModulePrinterTest::GiveSpoolFolder() {
  // CreateDirectoryW fails when the folder exists, so this can be called only once for each
  // simulated machine.
  ASSERT_TRUE(CreateDirectoryW(kSpoolFolder, nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", kSpoolFolder));
}

DWORD ModulePrinterTest::Capability(WORD index, void* output) {
  std::u16string name = kPrinter;
  return Entry<CapabilitiesCall>(ui_, "DrvDeviceCapabilities")(printer_, name.data(), index, output, nullptr);
}

Bytes ModulePrinterTest::DefaultDevMode() {
  Bytes devMode(kDevModeSize);
  std::u16string name = kPrinter;
  // A failed call is reported without stopping, and the buffer is returned as it stands, zero
  // where nothing was written.
  EXPECT_EQ(Entry<DocumentPropertiesCall>(ui_, "DrvDocumentProperties")(nullptr, printer_, name.data(),
                                                                        &Public(devMode), nullptr, DM_OUT_BUFFER),
            IDOK);
  return devMode;
}

void ModulePrinterTest::Configure(std::optional<bool> duplexUnit, bool mopier) {
  // The script holds references to this method's parameters. That works because PrinterProperties
  // below runs the sheet before Configure returns.
  plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
    ASSERT_TRUE(sheet.SelectPage(u"Configure"));
    HWND page = sheet.Page(sheet.Current());
    if (duplexUnit) {
      ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, *duplexUnit));
    }
    // Queued before the click on kMore, since the dialog opens and is answered during that click.
    plat::Current<plat::DialogScripts>().QueueById(kMoreDialog, [&](HWND dialog) {
      EXPECT_TRUE(plat::ui::Check(dialog, kHardDisk, mopier));
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kMore));
    // The disk box was set to the same value as the mopier wanted. With mopier false the disk is
    // off, so the mopier box must be disabled, and it is later expected to be unchecked without
    // being touched.
    ASSERT_EQ(plat::ui::Enabled(page, kMopier), mopier) << "the mopier needs the hard disk";
    if (mopier) {
      ASSERT_TRUE(plat::ui::Check(page, kMopier, true));
    }
    // Looked at again after the dialog has closed, so that a change it made to the duplex box
    // would show.
    if (duplexUnit) {
      EXPECT_EQ(plat::ui::Checked(page, kDuplexUnit), *duplexUnit ? BST_CHECKED : BST_UNCHECKED);
    }
    EXPECT_EQ(plat::ui::Checked(page, kMopier), mopier ? BST_CHECKED : BST_UNCHECKED);
    ASSERT_TRUE(sheet.Ok());
  });
  // printer_ was opened with PRINTER_ACCESS_USE only; changing the printer's settings takes a
  // handle of its own with full access.
  HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
  EXPECT_TRUE(Entry<PrinterPropertiesCall>(ui_, "PrinterProperties")(nullptr, printer));
  ClosePrinter(printer);
}

ModulePrinterTest::PrintedFile ModulePrinterTest::PrintSample(const Bytes& devMode, int32_t pages) {
  const std::filesystem::path path = folder_ / "job.prn";
  // The path is the same for each job. Without this, the file of an earlier printed job would make
  // a later refused one look as if it had left output.
  std::filesystem::remove(path);
  Z410SampleJob job{};
  job.recordSize = sizeof job;
  // Entry takes a function type and adds the pointer itself, so the pointer is stripped from the
  // exported typedef.
  const auto print = Entry<std::remove_pointer_t<Z410PrintSampleEntry>>(job_, kZ410PrintSampleExport);
  PrintedFile printed;
  printed.printed = print(kPrinter, devMode.data(), static_cast<uint32_t>(devMode.size()), pages,
                          path.string().c_str(), &job) != 0;
  printed.writer = job.writer;
  printed.error = job.error;
  if (printed.printed) {
    printed.bytes = ::test::ReadHostFileText(path);
  } else {
    EXPECT_FALSE(std::filesystem::exists(path)) << "a refused job leaves no file";
  }
  return printed;
}

}  // namespace moduletest
