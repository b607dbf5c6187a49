// An install from a medium one of whose files is damaged (cut, empty, random bytes) or is no
// file at all (a folder, a FIFO) is refused before anything is placed, naming the file, and
// the printers already installed are untouched; an upgrade whose module answers a failure
// for a printer names it and keeps nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DrvhostFixture.h"
#include "drvhost/FileArgument.h"
#include "platform/Windows.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/system/World.h"

namespace fs = std::filesystem;

namespace damagedmediumtest {
namespace {

using namespace drvhosttest;

enum class Damage { Cut, Empty, RandomBytes, Folder, Fifo, Huge };

std::string NameOf(Damage damage) {
  switch (damage) {
    case Damage::Cut: return "Cut";
    case Damage::Empty: return "Empty";
    case Damage::RandomBytes: return "RandomBytes";
    case Damage::Folder: return "Folder";
    case Damage::Fifo: return "Fifo";
    case Damage::Huge: return "Huge";
  }
  return "";
}

// Puts the damage in the file's place: its first 2,000 bytes, nothing, 50 KB of random bytes,
// a folder or a FIFO of its name, or its bytes followed by nothing (a sparse end) to a byte
// past the most a file of its kind may hold, which loads as the file itself.
void Inflict(Damage damage, const fs::path& file) {
  const std::string bytes = ReadAll(file);
  fs::remove(file);
  switch (damage) {
    case Damage::Cut: std::ofstream(file, std::ios::binary) << bytes.substr(0, 2000); break;
    case Damage::Empty: std::ofstream(file, std::ios::binary).flush(); break;
    case Damage::RandomBytes: {
      std::mt19937 random(410);
      std::string noise(50 * 1024, '\0');
      for (char& c : noise) c = static_cast<char>(random());
      std::ofstream(file, std::ios::binary) << noise;
      break;
    }
    case Damage::Folder: fs::create_directories(file / "inside"); break;
    case Damage::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
    case Damage::Huge:
      std::ofstream(file, std::ios::binary) << bytes;
      fs::resize_file(file, (file.extension() == ".gpd" ? FileArgument::kDriverDataFileLimit : FileArgument::kModuleLimit) + 1);
      break;
  }
}

// Every file of the state directory with its bytes (the large files kept beside the state
// are named by their size and checksums, so their names and sizes stand for their bytes).
using Snapshot = std::map<std::string, std::string>;

Snapshot SnapshotOf(const fs::path& state) {
  Snapshot files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(state)) {
    // The lock is no part of the machine: each run that takes it writes its process id.
    if (!entry.is_regular_file() || entry.path().filename() == "machine.lock") continue;
    const std::string name = fs::relative(entry.path(), state).string();
    files[name] = entry.file_size() > (1u << 20) ? std::to_string(entry.file_size()) : ReadAll(entry.path());
  }
  return files;
}

// The files that differ between two snapshots, by name; empty when none does.
std::string Differences(const Snapshot& before, const Snapshot& after) {
  std::string names;
  for (const Snapshot* side : {&before, &after}) {
    const Snapshot& other = side == &before ? after : before;
    for (const auto& [name, bytes] : *side) {
      const auto found = other.find(name);
      if ((found == other.end() || found->second != bytes) && names.find(name + ";") == std::string::npos) {
        names += name + ";";
      }
    }
  }
  return names;
}

// The driver data file the kept machine's printers of model z410 load, read on the machine.
std::string InstalledDataFile(const fs::path& state, const std::function<void(const std::u16string&)>& change = {}) {
  plat::World::Reset();
  std::string bytes;
  const plat::MachineStateResult loaded = plat::KeepMachineIn(state, plat::KeptMachineStart::LoadOnly);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  if (loaded.ok) {
    char16_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory,
                                           &needed));
    const std::u16string path = std::u16string(directory) + u"\\3\\z410.gpd";
    if (change) {
      change(path);
      const plat::MachineStateResult saved = plat::SaveKeptMachine();
      EXPECT_TRUE(saved.ok) << saved.message;
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[4096];
    DWORD read = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
      bytes.append(buffer, read);
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  // The state directory is the runs' again only once this world is gone.
  plat::World::Reset();
  return bytes;
}

void Overwrite(const std::u16string& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

struct DamagedFile {
  std::string file;
  Damage damage;
};

std::string CaseName(const ::testing::TestParamInfo<DamagedFile>& info) {
  std::string name = info.param.file + NameOf(info.param.damage);
  std::erase(name, '.');
  return name;
}

class DamagedMediumTest : public DrvhostInstalledTest, public ::testing::WithParamInterface<DamagedFile> {
 protected:
  // A medium of its own: links to the build's modules and copies of its driver data files,
  // the file of the case damaged.
  std::string Medium() const {
    const fs::path modules = work_ / "modules";
    const fs::path models = work_ / "models";
    fs::create_directories(modules);
    fs::create_directories(models);
    for (const fs::directory_entry& module : fs::directory_iterator(::test::MediumDir())) {
      fs::copy_file(module.path(), modules / module.path().filename(), fs::copy_options::create_symlinks);
    }
    for (const fs::directory_entry& model : fs::directory_iterator(::test::ModelDir())) {
      if (model.path().extension() == ".gpd") fs::copy_file(model.path(), models / model.path().filename());
    }
    const fs::path damaged = (fs::exists(models / GetParam().file) ? models : modules) / GetParam().file;
    Inflict(GetParam().damage, damaged);
    return "--modules " + Quoted(modules.string()) + " --models " + Quoted(models.string());
  }
};

// The first printer of the shared driver keeps its machine and its data file byte for byte:
// the damaged file is found before anything is placed, and the failure names it.
TEST_P(DamagedMediumTest, AnInstallIsRefusedBeforeItPlacesAnythingAndNamesTheFile) {
  const std::string medium = Medium();
  const Snapshot kept = SnapshotOf(state_);
  const std::string dataFile = InstalledDataFile(state_);
  ASSERT_TRUE(dataFile == ReadAll(fs::path(::test::ModelDir()) / "z410.gpd"));

  const HostRun run = Run(medium + " install --model z410 --name T");
  EXPECT_EQ(run.status, 1) << run.out << run.errors;
  EXPECT_NE(run.errors.find("  where: " + (work_ / "m").string()), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().file + "\n"), std::string::npos) << run.errors;
  if (GetParam().damage == Damage::Huge) {
    EXPECT_NE(run.errors.find("is a regular file of at most"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(Differences(kept, SnapshotOf(state_)), "") << "the kept machine changed";
  const std::string installed = InstalledDataFile(state_);
  EXPECT_TRUE(installed == dataFile) << "the installed data file has " << installed.size() << " bytes, not "
                                     << dataFile.size();
}

INSTANTIATE_TEST_SUITE_P(DataFilesAndModules, DamagedMediumTest,
                         ::testing::Values(DamagedFile{"z410.gpd", Damage::Cut}, DamagedFile{"z410.gpd", Damage::Empty},
                                           DamagedFile{"z410.gpd", Damage::RandomBytes},
                                           DamagedFile{"z410.gpd", Damage::Folder},
                                           DamagedFile{"z410.gpd", Damage::Fifo},
                                           DamagedFile{"z410.gpd", Damage::Huge},
                                           DamagedFile{"Z410UI.DLL", Damage::Cut},
                                           DamagedFile{"Z410UI.DLL", Damage::Empty},
                                           DamagedFile{"Z410UI.DLL", Damage::RandomBytes},
                                           DamagedFile{"Z410UI.DLL", Damage::Folder},
                                           DamagedFile{"Z410UI.DLL", Damage::Fifo},
                                           DamagedFile{"Z410RES.DLL", Damage::Cut},
                                           DamagedFile{"Z410RES.DLL", Damage::Fifo},
                                           DamagedFile{"Z410JOB.DLL", Damage::Empty},
                                           DamagedFile{"Z410JOB.DLL", Damage::RandomBytes},
                                           DamagedFile{"Z410JOB.DLL", Damage::Folder},
                                           DamagedFile{"Z410JOB.DLL", Damage::Huge}),
                         CaseName);

// When the module answers a failure to DrvUpgradePrinter (here because the installed data
// file was cut after the install), the report still shows each printer's answer, and the run
// ends with status 1 naming every printer that failed; the machine is not kept.
TEST_F(DrvhostInstalledTest, AnUpgradeThatFailsForAPrinterNamesItAndKeepsNothing) {
  ASSERT_EQ(Run("install --model z410 --name Annex").status, 0);
  const std::string cut = InstalledDataFile(state_, [](const std::u16string& path) {
    Overwrite(path, ReadAll(fs::path(::test::ModelDir()) / "z410.gpd").substr(0, 2000));
  });
  ASSERT_EQ(cut.size(), 2000u);
  const Snapshot kept = SnapshotOf(state_);

  const HostRun run = Run("--json upgrade");
  EXPECT_EQ(run.status, 1) << run.out;
  ASSERT_FALSE(run.out.empty()) << run.errors;
  nlohmann::json report = run.Json();
  ASSERT_NE(Result(report, "upgrade"), nullptr) << run.out;
  nlohmann::json upgrade = *Result(report, "upgrade");
  for (const char* printer : {"Office", "Annex"}) {
    EXPECT_EQ(upgrade[printer]["answer"], 0) << run.out;
    EXPECT_TRUE(upgrade[printer].contains("last error")) << run.out;
  }
  EXPECT_EQ(report["failure"]["what"], "upgrading the printers") << run.out;
  EXPECT_EQ(report["failure"]["where"], "Office, Annex") << run.out;
  EXPECT_EQ(Differences(kept, SnapshotOf(state_)), "") << "the kept machine changed";

  const HostRun one = Run("upgrade Office");
  EXPECT_EQ(one.status, 1) << one.out;
  EXPECT_NE(one.errors.find("  where: Office\n"), std::string::npos) << one.errors;
}

}  // namespace
}  // namespace damagedmediumtest
