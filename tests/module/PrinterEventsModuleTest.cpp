// Printer events, driver upgrades and print-time DEVMODE checks through Z410UI.DLL as the
// spooler calls it, on printers installed with the data files the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/PrivateModules.h"
#include "support/Waits.h"
#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

using namespace std::chrono;

using PrinterEventFn = BOOL(LPWSTR, INT, DWORD, LPARAM);
using QueryPrintFn = BOOL(PDEVQUERYPRINT_INFO);
using UpgradeFn = BOOL(DWORD, LPBYTE);

// Install writes the data file and the driver file here through the platform's file calls, so they
// exist before AddPrinterDriverW is given their bare names.
constexpr const char16_t* kDriverDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";

// A host's machine with the built modules as the module directory and Z410UI.DLL loaded.
class PrinterEventsModuleTest : public ::testing::Test {
 protected:
  // The order matters: the reset comes first because the file system and the clock are taken from
  // the current world, and the mount comes before the load because LoadLibraryW is given a bare
  // name. The clock is set by hand so that date stamps can be compared as fixed text.
  void SetUp() override {
    plat::World::Reset();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    plat::Current<plat::Clock>().SetManual(sys_days{year{2026} / 12 / 13} + hours{1});
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  // Runs even when an ASSERT ended SetUp early, hence the null check on the module. Printer
  // handles are closed while the module is still loaded.
  void TearDown() override {
    for (HANDLE printer : opened_) ClosePrinter(printer);
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
    EXPECT_TRUE(::test::PollUntil([] { return GetModuleHandleW(u"Z410UI.DLL") == nullptr; }))
        << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
    EXPECT_EQ(GetModuleHandleW(u"Z410UI.DLL"), nullptr) << "the keep-alive worker let the module go";
  }

  // Function is a plain function type such as PrinterEventFn, not a pointer to one. The cast
  // checks nothing, so the alias has to match the export's real signature.
  template <class Function>
  Function* Entry(const char* name) {
    return reinterpret_cast<Function*>(GetProcAddress(module_, name));
  }

  // Installs a driver on the model's data file and a printer on it, as an installer does.
  // The driver is of version 2, so that its files are copied into the machine's own
  // directory and not into the mounted directory of built modules (version 3's).
  void Install(const char16_t* printer, const char* model) {
    // The build's own model directory is tried first and the test models only when that open
    // fails. A failed ASSERT in this helper leaves Install alone; the calling test carries on.
    const std::string file = std::string(model) + ".gpd";
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / file, std::ios::binary);
    if (!in) in.open(std::filesystem::path(::test::TestModelDir()) / file, std::ios::binary);
    ASSERT_TRUE(in) << model;
    // For the model "z410" the driver is named "z410 PCL 6" and its data file "z410.GPD". Both
    // strings are locals because the records below keep bare pointers into them until the calls
    // return.
    const std::u16string driver = plat::FromUtf8(model) + u" PCL 6";
    const std::u16string dataFile = plat::FromUtf8(model) + u".GPD";
    WriteHostFile(std::u16string(kDriverDirectory) + u"\\" + dataFile,
                  std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Only a placeholder is written: the tests call the exports of the module that SetUp loaded,
    // not of this file.
    WriteHostFile(std::u16string(kDriverDirectory) + u"\\Z410UI.DLL", "installed by the host");
    DRIVER_INFO_3W info{};
    info.cVersion = 2;
    info.pName = const_cast<LPWSTR>(driver.c_str());
    info.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
    info.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
    info.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
    // The level number tells the call which record the byte pointer leads to: 3 goes with
    // DRIVER_INFO_3W here, 2 with PRINTER_INFO_2W below.
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) << GetLastError();
    PRINTER_INFO_2W printerInfo{};
    printerInfo.pPrinterName = const_cast<LPWSTR>(printer);
    printerInfo.pPortName = const_cast<LPWSTR>(u"LPT1:");
    printerInfo.pDriverName = const_cast<LPWSTR>(driver.c_str());
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printerInfo));
    ASSERT_NE(added, nullptr) << GetLastError();
    // The printer stays installed after its handle is closed. Tests get a handle of their own from
    // Open.
    ClosePrinter(added);
  }
  static void WriteHostFile(const std::u16string& path, const std::string& bytes) {
    // CREATE_ALWAYS lets a test install several printers: each Install writes Z410UI.DLL again
    // over the one before.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
  }
  // The fixture owns the handle and closes it in TearDown, so a test must not close it. EXPECT is
  // used because ASSERT cannot return from a function that gives back a value.
  HANDLE Open(const char16_t* printer) {
    HANDLE handle = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer), &handle, nullptr));
    if (handle != nullptr) opened_.push_back(handle);
    return handle;
  }

  // The printer's data, every value by name and bytes.
  static std::string PrinterData(const char16_t* printer) {
    // One string serves as a snapshot: two calls give equal text when names, bytes and their order
    // are the same. Value types are not part of it.
    std::string state;
    for (const plat::RegistryValue& value :
         plat::Current<plat::Registry>().Values(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(printer))) {
      state += plat::ToUtf8(value.name) + "=" + std::string(value.data.begin(), value.data.end()) + ";";
    }
    return state;
  }
  static std::u16string PrinterText(const char16_t* printer, const char16_t* name) {
    const auto value =
        plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(printer), name);
    // A marker instead of an empty string, so that a missing value can be told from one stored
    // empty.
    if (!value) return u"<none>";
    // Bytes are halved into UTF-16 units and nothing is trimmed: 72 bytes give the 36 characters
    // of an id, and a terminating zero in the data would make it 37.
    return std::u16string(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
  }

  BOOL PrinterEvent(const char16_t* printer, INT event) {
    // The flag tells the driver to show no user interface, which an unattended test could not
    // answer.
    return Entry<PrinterEventFn>("DrvPrinterEvent")(const_cast<LPWSTR>(printer), event, PRINTER_EVENT_FLAG_NO_UI, 0);
  }

  HMODULE module_ = nullptr;
  std::vector<HANDLE> opened_;
};

// A job's DEVMODE asking for duplex printing, as an application hands it over.
DEVMODEW DuplexDevMode() {
  // Zeroed first, so dmDriverExtra is 0: the record has a public part only, with no private driver
  // data behind it. dmFields names the one member that counts as set.
  DEVMODEW devMode{};
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_DUPLEX;
  devMode.dmDuplex = DMDUP_VERTICAL;
  return devMode;
}

// The record only points at the DEVMODE and the error buffer, so both must outlive it. The length
// is in characters. The odd 12345 in cchNeeded shows afterwards whether the call wrote to that
// field.
DEVQUERYPRINT_INFO Query(HANDLE printer, DEVMODEW* devMode, WCHAR* error, DWORD errorLength) {
  DEVQUERYPRINT_INFO query{};
  query.cbSize = plat::kDevQueryPrintInfoSize;
  query.Level = 1;
  query.hPrinter = printer;
  query.pDevMode = devMode;
  query.pszErrorStr = error;
  query.cchErrorStr = errorLength;
  query.cchNeeded = 12345;
  return query;
}

TEST_F(PrinterEventsModuleTest, DeleteAnswers1AndChangesNothingAndAnUnknownEventAnswers0) {
  Install(u"Office", "z410");
  // Taken after Install, so that values written by the installation do not count as changes made
  // by the event.
  const std::string before = PrinterData(u"Office");
  EXPECT_EQ(PrinterEvent(u"Office", PRINTER_EVENT_DELETE), TRUE);
  EXPECT_EQ(PrinterData(u"Office"), before);
  EXPECT_EQ(PrinterEvent(u"Office", 7), FALSE);
  EXPECT_EQ(PrinterData(u"Office"), before);
}

// The models ask for no automatic configuration: the printer still gets its stamps and id.
TEST_F(PrinterEventsModuleTest, InitialiseGivesANewPrinterItsSettingsStampsAndId) {
  Install(u"Office", "z410");
  EXPECT_EQ(PrinterEvent(u"Office", PRINTER_EVENT_INITIALIZE), TRUE);

  EXPECT_EQ(PrinterText(u"Office", u"LastUpdated"), u"12/ 13/ 2026");
  EXPECT_EQ(PrinterText(u"Office", u"LastUpdateType"), u"Default");
  const std::u16string id = PrinterText(u"Office", u"PrinterUUID");
  ASSERT_EQ(id.size(), 36u);
  for (size_t dash : {8, 13, 18, 23}) EXPECT_EQ(id[dash], u'-') << dash;
  EXPECT_EQ(PrinterText(u"Office", u"DIZLastUpdate"), u"<none>");
  EXPECT_NE(PrinterText(u"Office", u"365"), u"<none>") << "the physical settings are stored";
}

// Each user's own watermarks and quick sets are kept under the printer's id: a printer
// initialised again keeps it.
TEST_F(PrinterEventsModuleTest, InitialisingAgainKeepsThePrintersId) {
  Install(u"Office", "z410");
  ASSERT_EQ(PrinterEvent(u"Office", PRINTER_EVENT_INITIALIZE), TRUE);
  const std::u16string id = PrinterText(u"Office", u"PrinterUUID");
  ASSERT_EQ(id.size(), 36u);
  ASSERT_EQ(PrinterEvent(u"Office", PRINTER_EVENT_INITIALIZE), TRUE);
  EXPECT_EQ(PrinterText(u"Office", u"PrinterUUID"), id);
}

// The initialised printer keeps its default DEVMODE, of the driver's own layout, so that a
// later default DEVMODE is read from the spooler instead of being built again.
TEST_F(PrinterEventsModuleTest, InitialiseStoresThePrintersDefaultDevMode) {
  Install(u"Office", "z410");
  ASSERT_EQ(PrinterEvent(u"Office", PRINTER_EVENT_INITIALIZE), TRUE);

  HANDLE printer = Open(u"Office");
  // The first call has no buffer and serves only to learn the size; its failure is expected and
  // ignored.
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, record.data(), needed, &needed));
  // The pointer leads into the record's own buffer, so the vector has to live as long as the
  // DEVMODE is read.
  const DEVMODEW* devMode = reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pDevMode;
  ASSERT_NE(devMode, nullptr) << "no default DEVMODE after INITIALIZE";
  EXPECT_EQ(devMode->dmSpecVersion, 0x0401);
  EXPECT_EQ(devMode->dmSize, 220);
  EXPECT_EQ(devMode->dmDriverExtra, 952);
  const auto* privatePart = reinterpret_cast<const BYTE*>(devMode) + devMode->dmSize;
  // The private part starts right after the public one and opens with a 16-bit total, low byte
  // first: 148 + 4 * 256 = 1172, which is also 220 + 952.
  EXPECT_EQ(privatePart[0] | (privatePart[1] << 8), 1172) << "the private part's own total";
  EXPECT_EQ(std::u16string(devMode->dmDeviceName), u"Office");
}

TEST_F(PrinterEventsModuleTest, ADuplexJobOnAPrinterWithoutDuplexUnitIsRefusedWithTheMessageCut) {
  Install(u"Office", "z410");
  DEVMODEW devMode = DuplexDevMode();
  WCHAR error[10];
  // With no zero in the buffer beforehand, the text can only end where the call put a terminator:
  // nine characters of "Mismatch:" and a zero fill the ten places.
  std::fill(std::begin(error), std::end(error), u'#');
  DEVQUERYPRINT_INFO query = Query(Open(u"Office"), &devMode, error, 10);

  EXPECT_EQ(Entry<QueryPrintFn>("DevQueryPrintEx")(&query), FALSE);
  EXPECT_EQ(std::u16string(error), u"Mismatch:");
  // The length needed is for the uncut message: 65 characters and the terminating zero.
  EXPECT_EQ(query.cchNeeded, 66u);

  WCHAR whole[256] = {};
  query = Query(query.hPrinter, &devMode, whole, 256);
  EXPECT_EQ(Entry<QueryPrintFn>("DevQueryPrintEx")(&query), FALSE);
  EXPECT_EQ(std::u16string(whole), u"Mismatch: User selected duplexing when duplex unit not installed.");
}

TEST_F(PrinterEventsModuleTest, PrintableJobsAndMalformedQueries) {
  Install(u"Office", "z410");
  Install(u"Studio", "z410c");
  DEVMODEW duplex = DuplexDevMode();
  DEVMODEW collated{};
  collated.dmSpecVersion = 0x0401;
  collated.dmSize = sizeof(DEVMODEW);
  collated.dmFields = DM_COLLATE;
  collated.dmCollate = DMCOLLATE_TRUE;
  WCHAR error[256] = {};
  auto query = Entry<QueryPrintFn>("DevQueryPrintEx");

  DEVQUERYPRINT_INFO onStudio = Query(Open(u"Studio"), &duplex, error, 256);
  EXPECT_EQ(query(&onStudio), TRUE) << "the colour model has a duplex unit";
  DEVQUERYPRINT_INFO noDevMode = Query(Open(u"Office"), nullptr, error, 256);
  EXPECT_EQ(query(&noDevMode), TRUE);
  DEVQUERYPRINT_INFO collation = Query(noDevMode.hPrinter, &collated, error, 256);
  EXPECT_EQ(query(&collation), TRUE) << "without a collation unit the host prints whole sets";
  // A test printer whose output chain makes no sets on the host, without the unit.
  Install(u"Bare", "z410bare");
  DEVQUERYPRINT_INFO uncollatable = Query(Open(u"Bare"), &collated, error, 256);
  EXPECT_EQ(query(&uncollatable), FALSE);
  EXPECT_EQ(std::u16string(error),
            u"Mismatch: User selected collation when Printer Based Collation not enabled.");

  EXPECT_EQ(query(nullptr), FALSE);
  struct Malformed {
    const char* name;
    void (*spoil)(DEVQUERYPRINT_INFO&);
  };
  // Each case spoils one field of a query that would otherwise be refused for duplex with a
  // message, so FALSE alone proves little. The untouched buffer and the 12345 show that the call
  // stopped before it wrote any answer.
  const Malformed cases[] = {
      {"shorter record", [](DEVQUERYPRINT_INFO& q) { q.cbSize = 24; }},
      {"longer record", [](DEVQUERYPRINT_INFO& q) { q.cbSize = plat::kDevQueryPrintInfoSize + 8; }},
      {"level 2", [](DEVQUERYPRINT_INFO& q) { q.Level = 2; }},
      {"no printer", [](DEVQUERYPRINT_INFO& q) { q.hPrinter = nullptr; }},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    error[0] = u'#';
    DEVQUERYPRINT_INFO bad = Query(noDevMode.hPrinter, &duplex, error, 256);
    c.spoil(bad);
    EXPECT_EQ(query(&bad), FALSE);
    EXPECT_EQ(error[0], u'#') << "no message";
    EXPECT_EQ(bad.cchNeeded, 12345u);
  }
}

TEST_F(PrinterEventsModuleTest, AnUpgradeStoresSettingsInTheCurrentFormatAndSaysSo) {
  Install(u"Office", "z410");
  DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(u"Office"), const_cast<LPWSTR>(u"C:\\OLD")};
  EXPECT_EQ(Entry<UpgradeFn>("DrvUpgradePrinter")(1, reinterpret_cast<LPBYTE>(&info)), TRUE);
  EXPECT_NE(PrinterText(u"Office", u"365"), u"<none>");

  // No printer of this name was installed, so the upgrade has nothing to work on and must report
  // failure.
  DRIVER_UPGRADE_INFO_1 unknown{const_cast<LPWSTR>(u"Nowhere"), const_cast<LPWSTR>(u"C:\\OLD")};
  EXPECT_EQ(Entry<UpgradeFn>("DrvUpgradePrinter")(1, reinterpret_cast<LPBYTE>(&unknown)), FALSE);
}

}  // namespace
