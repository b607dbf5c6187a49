// Two-sided printing and collated copies asked three ways, through Z410UI.DLL and
// Z410JOB.DLL as a host loads them, for every combination of the duplexing unit and the
// mopier the Configure tab offers, on both models: the capabilities an application reads,
// the job check the spooler asks of a DEVMODE that wants the option, and the job the print
// module makes of that DEVMODE. They agree: an option the capabilities offer is printable
// and reaches the PJL header; one they do not offer is refused by the check and by the job.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "jobmodule/JobModuleExports.h"
#include "platform/files/Files.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/Environment.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/PrivateModules.h"
#include "support/SpoolerFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using CapabilitiesCall = DWORD(HANDLE, LPWSTR, WORD, LPVOID, PDEVMODEW);
using QueryCall = BOOL(PDEVQUERYPRINT_INFO);
using DocumentPropertiesCall = LONG(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
using PrinterEventCall = BOOL(LPWSTR, INT, DWORD, LPARAM);
using PrinterPropertiesCall = BOOL(HWND, HANDLE);

constexpr const char16_t* kPrinter = u"Office";
constexpr const char16_t* kDataFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT";
constexpr const char16_t* kSpoolFolder = u"C:\\JobSpool";
constexpr int kConfigurePage = 1;  // NT Forms, Configure
constexpr int kDuplexUnit = 7023;
constexpr int kMopier = 7024;
constexpr int kMore = 7049;
constexpr WORD kMoreDialog = 7500;
constexpr int kHardDisk = 7046;
constexpr DWORD kDevModeSize = 1172;
constexpr char kDuplexLines[] = "@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n";
constexpr char kCollatedCopiesLine[] = "@PJL SET QTY=2\r\n";

bool ModulesGone() {
  return GetModuleHandleW(u"Z410UI.DLL") == nullptr && GetModuleHandleW(u"Z410JOB.DLL") == nullptr;
}

DEVMODEW& AsDevMode(Bytes& bytes) { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }

struct Installed {
  bool duplexUnit;
  bool mopier;
};

// A printer of one model, its two modules loaded, and what the user and the applications do
// with it.
class InstalledOptionsAgreementTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    // The page filters spool pages into the job driver's spool folder, the machine's TMP.
    ASSERT_TRUE(CreateDirectoryW(kSpoolFolder, nullptr));
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", kSpoolFolder));
    output_ = std::filesystem::temp_directory_path() / ("z410-options-" + std::to_string(::getpid()) + ".pxl");
  }
  void TearDown() override {
    for (HMODULE module : {ui_, job_}) {
      if (module != nullptr) {
        EXPECT_TRUE(FreeLibrary(module));
      }
    }
    // The keep-alive worker holds the module a little longer; it must end with this machine.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ModulesGone() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ModulesGone());
    std::filesystem::remove(output_);
    SpoolerFixture::TearDown();
  }

  // Installs the printer on the model's data file as an installer does: the printer, then
  // its initialisation through the module.
  void Install(const char* model) {
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / (std::string(model) + ".gpd"), std::ios::binary);
    ASSERT_TRUE(in) << model;
    WriteFile(kDataFile, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    AddPrinter(kPrinter);
    ui_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(ui_, nullptr) << GetLastError();
    job_ = LoadLibraryW(u"Z410JOB.DLL");
    ASSERT_NE(job_, nullptr) << GetLastError();
    std::u16string name = kPrinter;
    ASSERT_TRUE(Entry<PrinterEventCall>(ui_, "DrvPrinterEvent")(name.data(), PRINTER_EVENT_INITIALIZE,
                                                                 PRINTER_EVENT_FLAG_NO_UI, 0));
  }

  // The device sheet, its Configure page set to the options and accepted. The mopier needs
  // the hard disk of More Configuration.
  void Configure(Installed options) {
    plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
      ASSERT_TRUE(sheet.SelectPage(kConfigurePage));
      HWND page = sheet.Page(kConfigurePage);
      ASSERT_TRUE(plat::ui::Check(page, kDuplexUnit, options.duplexUnit));
      plat::Current<plat::DialogScripts>().QueueById(kMoreDialog, [&](HWND dialog) {
        EXPECT_TRUE(plat::ui::Check(dialog, kHardDisk, options.mopier));
        EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
      });
      ASSERT_TRUE(plat::ui::Click(page, kMore));
      ASSERT_EQ(plat::ui::Enabled(page, kMopier), options.mopier) << "the mopier needs the hard disk";
      if (options.mopier) {
        ASSERT_TRUE(plat::ui::Check(page, kMopier, true));
      }
      EXPECT_EQ(plat::ui::Checked(page, kDuplexUnit), options.duplexUnit ? BST_CHECKED : BST_UNCHECKED);
      EXPECT_EQ(plat::ui::Checked(page, kMopier), options.mopier ? BST_CHECKED : BST_UNCHECKED);
      ASSERT_TRUE(sheet.Ok());
    });
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    EXPECT_TRUE(Entry<PrinterPropertiesCall>(ui_, "PrinterProperties")(nullptr, printer));
    ClosePrinter(printer);
  }

  DWORD Capability(WORD index) {
    std::u16string name = kPrinter;
    HANDLE printer = Open(kPrinter, PRINTER_ACCESS_USE);
    const DWORD answer = Entry<CapabilitiesCall>(ui_, "DrvDeviceCapabilities")(printer, name.data(), index, nullptr,
                                                                               nullptr);
    ClosePrinter(printer);
    return answer;
  }

  // The printer's DEVMODE as an application gets it, with public fields changed and not
  // merged by the driver.
  Bytes DevModeAsking(DWORD fields, short duplex, short collate) {
    Bytes devMode(kDevModeSize);
    std::u16string name = kPrinter;
    HANDLE printer = Open(kPrinter, PRINTER_ACCESS_USE);
    EXPECT_EQ(Entry<DocumentPropertiesCall>(ui_, "DrvDocumentProperties")(nullptr, printer, name.data(),
                                                                          &AsDevMode(devMode), nullptr, DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(printer);
    DEVMODEW& asked = AsDevMode(devMode);
    asked.dmFields |= fields;
    asked.dmDuplex = duplex;
    asked.dmCollate = collate;
    asked.dmCopies = 2;
    return devMode;
  }

  // The job check (DevQueryPrintEx).
  bool Printable(Bytes& devMode) {
    DEVQUERYPRINT_INFO query{};
    query.cbSize = plat::kDevQueryPrintInfoSize;
    query.Level = 1;
    query.hPrinter = Open(kPrinter, PRINTER_ACCESS_USE);
    query.pDevMode = &AsDevMode(devMode);
    const BOOL printable = Entry<QueryCall>(ui_, "DevQueryPrintEx")(&query);
    ClosePrinter(query.hPrinter);
    return printable != FALSE;
  }

  // The PJL header of a two-page job printed with the DEVMODE; empty when the job was
  // refused, which leaves no file.
  std::string PrintedHeader(const Bytes& devMode) {
    std::filesystem::remove(output_);
    Z410SampleJob job{};
    job.recordSize = sizeof job;
    const auto print = Entry<std::remove_pointer_t<Z410PrintSampleEntry>>(job_, kZ410PrintSampleExport);
    const std::string path = output_.string();
    if (print(kPrinter, devMode.data(), static_cast<uint32_t>(devMode.size()), 2, path.c_str(), &job) == 0) {
      EXPECT_FALSE(std::filesystem::exists(output_)) << job.error;
      EXPECT_NE(job.error[0], '\0');
      return {};
    }
    const std::string text = ::test::ReadHostFileText(output_);
    return text.substr(0, text.find("@PJL ENTER LANGUAGE"));
  }

  template <class Function>
  static Function* Entry(HMODULE module, const char* name) {
    auto* entry = reinterpret_cast<Function*>(GetProcAddress(module, name));
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }

  HMODULE ui_ = nullptr;
  HMODULE job_ = nullptr;
  std::filesystem::path output_;
};

struct ModelCase {
  const char* model;
};

class OptionsOfEachModel : public InstalledOptionsAgreementTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(OptionsOfEachModel, CapabilitiesJobCheckAndJobAgree) {
  Install(GetParam().model);
  for (const Installed options : {Installed{false, false}, Installed{true, false}, Installed{false, true},
                                  Installed{true, true}}) {
    SCOPED_TRACE(testing::Message() << GetParam().model << ": duplexing unit " << options.duplexUnit << ", mopier "
                                    << options.mopier);
    Configure(options);
    EXPECT_EQ(Capability(DC_DUPLEX), options.duplexUnit ? 1u : 0u);
    EXPECT_EQ(Capability(DC_COLLATE), options.mopier ? 1u : 0u);

    Bytes duplex = DevModeAsking(DM_DUPLEX, DMDUP_VERTICAL, DMCOLLATE_FALSE);
    EXPECT_EQ(Printable(duplex), options.duplexUnit);
    const std::string duplexJob = PrintedHeader(duplex);
    EXPECT_EQ(duplexJob.empty(), !options.duplexUnit) << "printed as the job check answered";
    if (options.duplexUnit) {
      EXPECT_NE(duplexJob.find(kDuplexLines), std::string::npos) << duplexJob;
    }

    Bytes collated = DevModeAsking(DM_COLLATE | DM_COPIES, DMDUP_SIMPLEX, DMCOLLATE_TRUE);
    EXPECT_EQ(Printable(collated), options.mopier);
    const std::string collatedJob = PrintedHeader(collated);
    EXPECT_EQ(collatedJob.empty(), !options.mopier) << "printed as the job check answered";
    if (options.mopier) {
      EXPECT_NE(collatedJob.find(kCollatedCopiesLine), std::string::npos) << collatedJob;
      EXPECT_NE(collatedJob.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << "one-sided as asked";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, OptionsOfEachModel, ::testing::Values(ModelCase{"z410"}, ModelCase{"z410c"}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.model); });

}  // namespace
