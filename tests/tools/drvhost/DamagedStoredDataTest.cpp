// A printer whose stored data is damaged in one place (a value garbled or gone), used as a
// user uses it through drvhost: the views show what is intact, the damage is reported to
// the event log, neither an untouched OK on the device sheet nor a cancelled document sheet
// writes the model's defaults over anything the printer keeps, nor re-checks the printer's
// default DEVMODE against them, and a real change stores what it changed.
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
#include "support/TestFolder.h"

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

// Where a blob is damaged: one of its chunks, or the count in front of them.
enum class Where { kFirst, kMiddle, kLast, kCount };
// How: every byte inverted (the value stays where it was, of its type and size, and no
// longer reads), or the value gone.
enum class Harm { kGarbled, kMissing };

std::u16string ChunkName(const std::u16string& name, DWORD index) {
  std::u16string chunk = name + u":";
  for (char digit : std::to_string(index)) chunk += static_cast<char16_t>(digit);
  return chunk;
}

// Inverts every byte of the value, keeping its type.
void GarbleValue(HKEY data, const std::u16string& valueName) {
  std::vector<BYTE> bytes(248);
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExW(data, valueName.c_str(), nullptr, &type, bytes.data(), &size), ERROR_SUCCESS);
  for (DWORD at = 0; at < size; ++at) bytes[at] = static_cast<BYTE>(~bytes[at]);
  ASSERT_EQ(RegSetValueExW(data, valueName.c_str(), 0, type, bytes.data(), size), ERROR_SUCCESS);
}

// The chunk that damage in that place hits. An empty last chunk (a size that is a multiple
// of 248) cannot be garbled: the one before it is.
DWORD ChunkAt(HKEY data, const std::u16string& name, DWORD count, Where where, Harm harm) {
  if (where == Where::kFirst) return 0;
  if (where == Where::kMiddle) return count / 2;
  DWORD index = count - 1;
  for (; harm == Harm::kGarbled && index > 0; --index) {
    DWORD size = 0;
    if (RegQueryValueExW(data, ChunkName(name, index).c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size != 0) {
      break;
    }
  }
  return index;
}

void DamageBlob(const std::u16string& name, Where where, Harm harm) {
  HKEY data = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, PrinterDataPath().c_str(), 0, KEY_ALL_ACCESS, &data), ERROR_SUCCESS);
  const DWORD count = ChunkCount(data, name);
  ASSERT_GT(count, 0u) << "nothing is stored under " << std::string(name.begin(), name.end());
  ASSERT_TRUE(where != Where::kMiddle || count >= 3) << "no chunk between the first and the last";
  const std::u16string valueName = where == Where::kCount ? name : ChunkName(name, ChunkAt(data, name, count, where, harm));
  if (harm == Harm::kMissing) {
    EXPECT_EQ(RegDeleteValueW(data, valueName.c_str()), ERROR_SUCCESS);
  } else {
    GarbleValue(data, valueName);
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
    // With the hard disk (More..., template 7500) and the collation unit in, the printer's
    // default DEVMODE collates.
    std::ofstream(options) << "page Configure\nselect 7037 \"Optional 500-sheet tray\"\n"
                           << "dialog 7500\ncheck 7046 on\nok\nend\nclick 7049\ncheck 7024 on\nok\n";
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
  static void TearDownTestSuite() { ::test::RemoveTestFolder(installed_); }

  void SetUp() override {
    if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
    ASSERT_TRUE(setUp_) << "setting up the printer with drvhost failed";
    work_ = ::test::FreshTestFolder("drvhost-damaged");
    state_ = work_ / "state";
    fs::copy(installed_ / "state", state_, fs::copy_options::recursive);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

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
      {"physical settings", "\\\"365\\\"", [] { DamageBlob(u"365", Where::kFirst, Harm::kGarbled); }},
      {"last chunk of the driver data", "\\\"366\\\"", [] { DamageBlob(u"366", Where::kLast, Harm::kGarbled); }},
      {"private part of the printer's DEVMODE", "DEVMODE", [] { DamageDevModePrivatePart(); }},
      {"shared quick-set pool", "\\\"QuicksetPool\\\"", [] { DamageBlob(u"QuicksetPool", Where::kFirst, Harm::kGarbled); }},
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

struct ChunkDamage {
  const char* part;
  Where where;
  Harm harm;
};

std::string CaseName(const ::testing::TestParamInfo<ChunkDamage>& info) {
  static const char* const kWhere[] = {"First", "Middle", "Last", "Count"};
  const std::string part = info.param.part[0] >= '0' && info.param.part[0] <= '9' ? std::string("Part") + info.param.part
                                                                                  : std::string(info.param.part);
  return part + kWhere[static_cast<int>(info.param.where)] +
         (info.param.harm == Harm::kMissing ? "Missing" : "Garbled");
}

// The names of the printer's values that changed, one a line ("changed: <name>"), without
// the printer's key in front of them.
std::vector<std::string> ChangedNames(const std::string& differences) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < differences.size()) {
    const size_t end = differences.find('\n', at);
    const std::string line = differences.substr(at, end - at);
    at = end == std::string::npos ? differences.size() : end + 1;
    const size_t slash = line.rfind('\\');
    names.push_back(slash == std::string::npos ? line : line.substr(slash + 1));
  }
  return names;
}

// The value is the blob's count or one of its chunks.
bool IsValueOf(const std::string& value, const std::string& blob) {
  return value == blob || value.rfind(blob + ":", 0) == 0;
}

class DamagedChunkTest : public DamagedStoredDataTest, public ::testing::WithParamInterface<ChunkDamage> {};

// One value of a stored part damaged or gone, at every place a blob has: the damage is
// reported, what is intact is shown, an untouched OK and a cancel write nothing, and a real
// change stores what it changed and leaves the damaged copy of another part as it is.
TEST_P(DamagedChunkTest, IsReportedKeptAndWrittenOnlyOnceChanged) {
  const ChunkDamage& damage = GetParam();
  const std::string part = damage.part;
  const std::u16string name(part.begin(), part.end());
  const fs::path ok = Script("ok.txt", "ok\n");
  const fs::path look = Script("look.txt", "dump\ncancel\n");
  const std::string installedBins = Field(Run("info Office"), "info", "/installed options/paper sources (DC_BINS)");
  OnKeptMachine(state_, [&] { DamageBlob(name, damage.where, damage.harm); });
  const Snapshot before = TakeSnapshot(state_);

  const nlohmann::json info = Run("info Office");
  if (part != "365") {
    EXPECT_EQ(Field(info, "info", "/installed options/paper sources (DC_BINS)"), installedBins);
  }
  const nlohmann::json document = Run("sheet Office --document --script " + Quoted(look.string()));
  const std::string shown = document.dump();
  // The user's quick set is offered unless its pool is the damaged part.
  EXPECT_EQ(shown.find("\\\"Mine\\\"") != std::string::npos, part != "QuicksetPool");
  std::string events = ReportedEvents(info) + ReportedEvents(document);
  events += ReportedEvents(Run("sheet Office --device --script " + Quoted(ok.string())));
  EXPECT_NE(events.find("\\\"" + part + "\\\""), std::string::npos) << events;

  const Snapshot after = TakeSnapshot(state_);
  EXPECT_EQ(Differences(before.registry, after.registry), "");
  EXPECT_TRUE(before.devMode == after.devMode) << "the printer's default DEVMODE was written";

  // The collation unit taken out (the tray put in, over the stand-in of damaged physical
  // settings): the physical settings change, and what follows from them.
  const fs::path change = Script("change.txt", std::string("page Configure\n") +
                                                   (part == "365" ? "select 7037 \"Optional 500-sheet tray\"\n"
                                                                  : "check 7024 off\n") +
                                                   "ok\n");
  (void)Run("sheet Office --device --script " + Quoted(change.string()));
  const Snapshot changed = TakeSnapshot(state_);
  const std::vector<std::string> names = ChangedNames(Differences(after.registry, changed.registry));
  bool physicalStored = false;
  for (const std::string& value : names) {
    SCOPED_TRACE(value);
    physicalStored = physicalStored || IsValueOf(value, "365");
    EXPECT_TRUE(IsValueOf(value, "365") || IsValueOf(value, "PhySetting") || value == "LastUpdated" ||
                value == "LastUpdateType")
        << "a value the change does not touch was written";
    if (part != "365") {
      EXPECT_FALSE(IsValueOf(value, part)) << "the damaged copy was written over";
    }
  }
  EXPECT_TRUE(physicalStored);
  // Taking the collation unit out changes what the default DEVMODE says of copies; an
  // optional tray leaves every byte of it as it was (the host still makes the sets).
  if (part != "365") {
    EXPECT_FALSE(before.devMode == changed.devMode) << "the new default DEVMODE was not stored";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, DamagedChunkTest,
                         ::testing::Values(ChunkDamage{"366", Where::kFirst, Harm::kMissing},
                                           ChunkDamage{"366", Where::kMiddle, Harm::kMissing},
                                           ChunkDamage{"366", Where::kLast, Harm::kMissing},
                                           ChunkDamage{"366", Where::kCount, Harm::kMissing},
                                           ChunkDamage{"366", Where::kCount, Harm::kGarbled},
                                           ChunkDamage{"365", Where::kFirst, Harm::kMissing},
                                           ChunkDamage{"365", Where::kMiddle, Harm::kMissing},
                                           ChunkDamage{"365", Where::kLast, Harm::kMissing},
                                           ChunkDamage{"365", Where::kCount, Harm::kMissing},
                                           ChunkDamage{"QuicksetPool", Where::kFirst, Harm::kMissing},
                                           ChunkDamage{"QuicksetPool", Where::kMiddle, Harm::kMissing},
                                           ChunkDamage{"QuicksetPool", Where::kLast, Harm::kMissing},
                                           ChunkDamage{"QuicksetPool", Where::kCount, Harm::kMissing}),
                         CaseName);

}  // namespace
}  // namespace damagedstoreddatatest
