// A printer whose stored data is damaged in one place, used as a user uses it through
// drvhost: the views show what is intact, the damage is reported to the event log, and
// neither an untouched OK on the device sheet nor a cancelled document sheet writes the
// model's defaults over anything the printer keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "KeptPrinterValues.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/World.h"
#include "settings/devmode/GDevModeLayout.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"

namespace fs = std::filesystem;

namespace damagedstoreddatatest {
namespace {

using drvhosttest::Differences;
using drvhosttest::PrinterRegistryOf;
using drvhosttest::RegistryValues;

constexpr const char16_t* kPrinter = u"Office";

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool ModuleBuilt() { return fs::exists(fs::path(::test::ModuleDir()) / "Z410UI.DLL"); }

int RunHost(const fs::path& state, const std::string& arguments, const fs::path& out) {
  const std::string command = Quoted(::test::DrvhostProgram()) + " --json --state " + Quoted(state.string()) + " " +
                              arguments + " >" + Quoted(out.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Works on the kept machine of the state directory in this process and keeps what it did.
void OnKeptMachine(const fs::path& state, const std::function<void()>& work) {
  plat::World::Reset();
  const plat::MachineStateResult loaded = plat::KeepMachineIn(state);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  if (loaded.ok) {
    work();
    const plat::MachineStateResult saved = plat::SaveKeptMachine();
    EXPECT_TRUE(saved.ok) << saved.message;
  }
  // The state directory is the runs' again only once this world is gone.
  plat::World::Reset();
}

std::u16string PrinterDataPath() { return plat::Spooler::PrinterKeyPath(kPrinter) + u"\\PrinterDriverData"; }

// The chunk count of a blob stored under the name in the printer data, 0 when none.
DWORD ChunkCount(HKEY data, const std::u16string& name) {
  DWORD count = 0;
  DWORD size = sizeof(count);
  DWORD type = 0;
  if (RegQueryValueExW(data, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    return 0;
  }
  return count;
}

// Inverts every byte of one chunk of the blob: its value stays where it was, of its type
// and size, and no longer reads.
void GarbleChunk(const std::u16string& name, bool last) {
  HKEY data = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, PrinterDataPath().c_str(), 0, KEY_ALL_ACCESS, &data), ERROR_SUCCESS);
  const DWORD count = ChunkCount(data, name);
  ASSERT_GT(count, 0u) << "nothing is stored under " << std::string(name.begin(), name.end());
  DWORD index = last ? count - 1 : 0;
  // An empty last chunk (a size that is a multiple of 248) damages nothing: the one before.
  std::vector<BYTE> bytes(248);
  DWORD size = 0;
  DWORD type = 0;
  for (;; --index) {
    std::u16string chunkName = name + u":";
    for (char digit : std::to_string(index)) chunkName += static_cast<char16_t>(digit);
    size = static_cast<DWORD>(bytes.size());
    ASSERT_EQ(RegQueryValueExW(data, chunkName.c_str(), nullptr, &type, bytes.data(), &size), ERROR_SUCCESS);
    if (size != 0 || index == 0) {
      for (DWORD at = 0; at < size; ++at) bytes[at] = static_cast<BYTE>(~bytes[at]);
      ASSERT_EQ(RegSetValueExW(data, chunkName.c_str(), 0, REG_BINARY, bytes.data(), size), ERROR_SUCCESS);
      break;
    }
  }
  (void)RegCloseKey(data);
}

// The printer's default DEVMODE as the spooler keeps it.
std::vector<BYTE> PrinterDevMode() {
  HANDLE printer = nullptr;
  std::u16string name(kPrinter);
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {};
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  std::vector<BYTE> devMode;
  if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, record.data(), needed, &needed)) {
    const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pDevMode;
    if (stored != nullptr) {
      const auto* bytes = reinterpret_cast<const BYTE*>(stored);
      devMode.assign(bytes, bytes + stored->dmSize + stored->dmDriverExtra);
    }
  }
  (void)ClosePrinter(printer);
  return devMode;
}

void SetPrinterDevMode(std::vector<BYTE> devMode) {
  HANDLE printer = nullptr;
  std::u16string name(kPrinter);
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &access));
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, record.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
  info->pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  info->pSecurityDescriptor = nullptr;
  EXPECT_TRUE(SetPrinterW(printer, 2, record.data(), 0));
  (void)ClosePrinter(printer);
}

// The printer's default is landscape, and its private part no longer unpacks: the
// compressed settings are inverted, its header still tells a DEVMODE of this driver.
void DamageDevModePrivatePart() {
  std::vector<BYTE> devMode = PrinterDevMode();
  ASSERT_EQ(devMode.size(), GDevModeLayout::kTotalSize);
  reinterpret_cast<DEVMODEW*>(devMode.data())->dmOrientation = DMORIENT_LANDSCAPE;
  const size_t settings = GDevModeLayout::kPublicSize + GDevModeLayout::kSettingsAt;
  for (size_t at = settings; at < settings + 64; ++at) devMode[at] = static_cast<BYTE>(~devMode[at]);
  SetPrinterDevMode(std::move(devMode));
}

struct Snapshot {
  RegistryValues registry;
  std::vector<BYTE> devMode;
};

Snapshot TakeSnapshot(const fs::path& state) {
  Snapshot snapshot;
  snapshot.registry = PrinterRegistryOf(state, kPrinter);
  OnKeptMachine(state, [&] { snapshot.devMode = PrinterDevMode(); });
  return snapshot;
}

class DamagedStoredDataTest : public ::testing::Test {
 protected:
  // One printer with installed options, a quick set of the user's and the driver's own
  // watermarks stored, as a user sets it up.
  static void SetUpTestSuite() {
    installed_ = fs::temp_directory_path() / ("drvhost-damaged-" + std::to_string(::getpid()));
    fs::remove_all(installed_);
    if (!ModuleBuilt()) return;
    fs::create_directories(installed_ / "work");
    const fs::path out = installed_ / "work" / "setup.txt";
    const fs::path state = installed_ / "state";
    const fs::path options = installed_ / "work" / "options.txt";
    std::ofstream(options) << "page Configure\nselect 7037 \"Optional 500-sheet tray\"\nok\n";
    const fs::path quickSet = installed_ / "work" / "quickset.txt";
    std::ofstream(quickSet) << "type 1011 Mine\nclick 1012\nok\n";
    const fs::path ok = installed_ / "work" / "ok.txt";
    std::ofstream(ok) << "ok\n";
    // The last untouched device sheet leaves the snapshot of the physical settings it took
    // as it opened ("PhySetting") equal to what the printer keeps.
    setUp_ = RunHost(state, "install --model z410 --name Office", out) == 0 &&
             RunHost(state, "sheet Office --device --script " + Quoted(options.string()), out) == 0 &&
             RunHost(state, "sheet Office --document --script " + Quoted(quickSet.string()), out) == 0 &&
             RunHost(state, "sheet Office --device --script " + Quoted(ok.string()), out) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(installed_); }

  void SetUp() override {
    if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
    ASSERT_TRUE(setUp_) << "setting up the printer with drvhost failed";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = fs::temp_directory_path() / ("drvhost-damaged-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
    state_ = work_ / "state";
    fs::copy(installed_ / "state", state_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(work_); }

  // The JSON report of one drvhost run on the state, which must succeed.
  nlohmann::json Run(const std::string& arguments) {
    const fs::path out = work_ / "out.json";
    const int status = RunHost(state_, arguments, out);
    const std::string text = ::test::ReadHostFileText(out);
    EXPECT_EQ(status, 0) << arguments << "\n" << text;
    return nlohmann::json::parse(text, nullptr, false);
  }
  fs::path Script(const std::string& name, const std::string& actions) {
    const fs::path script = work_ / name;
    std::ofstream(script) << actions;
    return script;
  }

  static inline fs::path installed_;
  static inline bool setUp_ = false;
  fs::path work_;
  fs::path state_;
};

// The texts of the events a run reported.
std::string ReportedEvents(const nlohmann::json& report) {
  std::string text;
  for (const nlohmann::json& entry : report["results"]) {
    if (entry["command"] != "event log") continue;
    for (const nlohmann::json& event : entry["result"]["reported"]) text += event["strings"].dump() + "\n";
  }
  return text;
}

std::string Field(const nlohmann::json& report, const std::string& command, const std::string& path) {
  for (const nlohmann::json& entry : report["results"]) {
    if (entry["command"] == command) return entry["result"][nlohmann::json::json_pointer(path)].dump();
  }
  return "";
}

struct DamagedPart {
  const char* what;
  // The name the event gives the damaged part; null: nothing is damaged, nothing reported.
  const char* reportedAs;
  std::function<void()> damage;
};

TEST_F(DamagedStoredDataTest, ViewsAndAnUntouchedSheetKeepEveryStoredPartAndReportTheDamage) {
  const DamagedPart parts[] = {
      {"nothing", nullptr, [] {}},
      {"physical settings", "\\\"365\\\"", [] { GarbleChunk(u"365", false); }},
      {"last chunk of the driver data", "\\\"366\\\"", [] { GarbleChunk(u"366", true); }},
      {"private part of the printer's DEVMODE", "DEVMODE", [] { DamageDevModePrivatePart(); }},
      {"shared quick-set pool", "\\\"QuicksetPool\\\"", [] { GarbleChunk(u"QuicksetPool", false); }},
  };
  const fs::path ok = Script("ok.txt", "ok\n");
  const fs::path cancel = Script("cancel.txt", "cancel\n");
  const std::string installedBins =
      Field(Run("info Office"), "info", "/installed options/paper sources (DC_BINS)");
  const fs::path intact = work_ / "intact";
  fs::copy(state_, intact, fs::copy_options::recursive);
  for (const DamagedPart& part : parts) {
    SCOPED_TRACE(part.what);
    fs::remove_all(state_);
    fs::copy(intact, state_, fs::copy_options::recursive);
    OnKeptMachine(state_, part.damage);
    const Snapshot before = TakeSnapshot(state_);

    const nlohmann::json info = Run("info Office");
    // The installed options stored beside the damaged part are the printer's still.
    if (part.reportedAs == nullptr || std::string(part.reportedAs) != "\\\"365\\\"") {
      EXPECT_EQ(Field(info, "info", "/installed options/paper sources (DC_BINS)"), installedBins);
    }
    const nlohmann::json devMode = Run("devmode Office");
    if (part.reportedAs != nullptr && std::string(part.reportedAs) == "DEVMODE") {
      EXPECT_EQ(Field(devMode, "devmode", "/public part/dmOrientation"), "2");
    }
    std::string events = ReportedEvents(info) + ReportedEvents(devMode);
    events += ReportedEvents(Run("sheet Office --device --script " + Quoted(ok.string())));
    events += ReportedEvents(Run("sheet Office --document --script " + Quoted(cancel.string())));
    if (part.reportedAs == nullptr) {
      EXPECT_EQ(events, "");
    } else {
      EXPECT_NE(events.find(part.reportedAs), std::string::npos) << events;
    }

    const Snapshot after = TakeSnapshot(state_);
    EXPECT_EQ(Differences(before.registry, after.registry), "");
    EXPECT_TRUE(before.devMode == after.devMode) << "the printer's default DEVMODE was written";
  }
}

}  // namespace
}  // namespace damagedstoreddatatest
