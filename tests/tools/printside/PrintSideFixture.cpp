/*
 * Sets up a simulated machine for each test and prints sample jobs on it. SetUp makes a fresh host
 * folder and a spool folder, InstallPrinter adds a driver and a printer, and Print and DevModeWith
 * then take the printer name it returned. Two file systems are in play: drive-letter paths go
 * through the Win32 calls of the simulated machine, while printed output lands in host files under
 * folder_.
 */
#include "PrintSideFixture.h"

#include <gtest/gtest.h>


#include <fstream>
#include <iterator>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/files/Files.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Environment.h"
#include "platform/system/Handles.h"
#include "platform/text/TextConversion.h"
#include "printside/PrintJob.h"
#include "printside/PrintJobDriver.h"
#include "printside/PrintSession.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace printsidetest {

namespace {

constexpr const char16_t* kDriverDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
constexpr const char16_t* kSpoolFolder = u"C:\\JobSpool";

// Widens char by char without decoding, so it is right for ASCII names only.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A failed ASSERT leaves only this function: the test is marked as failed, but InstallPrinter
// carries on with its next step.
void WriteMachineFile(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << plat::ToUtf8(path);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

}  // namespace

void PrintSideTest::SetUp() {
  // The base class goes first, because the directory and environment calls below act on the
  // machine it provides; TearDown undoes things in the reverse order.
  WorldTest::SetUp();
  folder_ = ::test::FreshTestFolder("printside");
  // The page filters spool pages into the job driver's spool folder, the machine's TMP.
  ASSERT_TRUE(CreateDirectoryW(kSpoolFolder, nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", kSpoolFolder));
}

void PrintSideTest::TearDown() {
  std::filesystem::remove_all(folder_);
  WorldTest::TearDown();
}

std::u16string PrintSideTest::InstallPrinter(const std::string& model) {
  // The Z410 models, or the tests' own.
  std::string bytes = ::test::ReadHostFileText(std::filesystem::path(::test::ModelDir()) / (model + ".gpd"));
  // The tests' own folder is tried only when the first gives no text, so a built model wins over a
  // test model of the same name.
  if (bytes.empty()) bytes = ::test::ReadHostFileText(std::filesystem::path(::test::TestModelDir()) / (model + ".gpd"));
  EXPECT_FALSE(bytes.empty()) << "no data file for " << model;
  // The names all derive from the model: "z410c" gives the data file z410c.GPD, the driver "Z410
  // z410c" and the printer "Office z410c".
  const std::u16string dataFile = Wide(model) + u".GPD";
  WriteMachineFile(std::u16string(kDriverDirectory) + u"\\" + dataFile, bytes);
  // The module file holds just the word "module"; the driver record below names it both as driver
  // and as configuration module.
  WriteMachineFile(std::u16string(kDriverDirectory) + u"\\Z410UI.DLL", "module");
  std::u16string driverName = u"Z410 " + Wide(model);
  std::u16string module = u"Z410UI.DLL";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  // The records keep raw pointers, so each string is a named local that lives until the Add call
  // has returned.
  driver.pName = driverName.data();
  driver.pDriverPath = module.data();
  driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  driver.pConfigFile = module.data();
  EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) << GetLastError();
  std::u16string printerName = u"Office " + Wide(model);
  std::u16string port = u"LPT1:";
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = printerName.data();
  printer.pPortName = port.data();
  printer.pDriverName = driverName.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
  EXPECT_NE(added, nullptr) << GetLastError();
  // This gives up only the handle; the printer stays installed for the test to open by name.
  if (added != nullptr) ClosePrinter(added);
  return printerName;
}

std::string PrintSideTest::OutputPath(const std::string& name) const { return (folder_ / name).string(); }

printside::SampleOutcome PrintSideTest::Print(const std::u16string& printer, int32_t pages, const std::string& path,
                                              std::vector<uint8_t> devMode) {
  printside::SampleRequest request;
  request.printerName = printer;
  request.pages = pages;
  request.outputPath = path;
  request.devMode = std::move(devMode);
  return printside::PrintSample(request);
}

// Returns an empty vector when the job has no handler or settings, which is also Print's default
// for no DEVMODE.
std::vector<uint8_t> PrintSideTest::DevModeWith(const std::u16string& printer,
                                               const std::vector<std::pair<int32_t, int16_t>>& values) {
  // Declared before the job so that it is destroyed after it.
  const printside::PrintSession session;
  printside::PrintJob job(printer);
  // UseDevMode runs only if opening the job reported no problem.
  EXPECT_TRUE(job.Problem().empty() && job.UseDevMode({})) << job.Problem();
  GNTDevModeHandler* handler = job.Driver() == nullptr ? nullptr : job.Driver()->GetDevModeHandler();
  if (handler == nullptr || handler->GetSettings() == nullptr) return {};
  // Values are changed in an owned deep copy, leaving the handler's settings alone until Refresh
  // is given the finished tree.
  std::unique_ptr<GAttributeComposite> settings(static_cast<GAttributeComposite*>(handler->GetSettings()->DeepCopy()));
  for (const auto& [id, value] : values) AttributeAccess::PutValue(*settings, id, value);
  EXPECT_NE(handler->Refresh(settings.get()), 0);
  const std::span<const uint8_t> bytes = handler->Bytes();
  // The span owns nothing and the job ends with this function, so the bytes are copied out.
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string PrintSideTest::ReadHostFile(const std::string& path) { return ::test::ReadHostFileText(path); }

std::vector<std::string> PrintSideTest::HostFolderEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<std::string> PrintSideTest::SpoolFolderEntries() {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  // The search also yields "." and "..", which are dropped so that an empty folder gives an empty
  // list. The first entry arrives with this call, hence the do-while below.
  HANDLE search = FindFirstFileW((std::u16string(kSpoolFolder) + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::u16string name(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(plat::ToUtf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace printsidetest
