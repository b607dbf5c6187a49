// An install from a medium one of whose files is damaged (cut, empty, random bytes, bytes
// changed in its middle) or is no file at all (a folder, a FIFO), or is not the file its
// folder's catalogue lists, or whose catalogue is missing or damaged, is refused before
// anything is placed or loaded, naming the file, and the printers already installed are
// untouched and still print; an upgrade whose module answers a failure for a printer names
// it and keeps nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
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

enum class Damage { Cut, Empty, RandomBytes, Folder, Fifo, Huge, MiddleBytes };

std::string NameOf(Damage damage) {
  switch (damage) {
    case Damage::Cut: return "Cut";
    case Damage::Empty: return "Empty";
    case Damage::RandomBytes: return "RandomBytes";
    case Damage::Folder: return "Folder";
    case Damage::Fifo: return "Fifo";
    case Damage::Huge: return "Huge";
    case Damage::MiddleBytes: return "MiddleBytes";
  }
  return "";
}

// Puts the damage in the file's place: its first 2,000 bytes, nothing, 50 KB of random bytes,
// a folder or a FIFO of its name, its bytes followed by nothing (a sparse end) to a byte
// past the most a file of its kind may hold, which loads as the file itself, or its bytes
// with every 1,000th byte of the middle third turned over (its headers intact).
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
    case Damage::MiddleBytes: {
      std::string changed = bytes;
      for (size_t at = changed.size() / 3; at < 2 * changed.size() / 3; at += 1000) changed[at] = static_cast<char>(~changed[at]);
      std::ofstream(file, std::ios::binary) << changed;
      break;
    }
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

// A file of the driver the kept machine's printers load (`name` in the version's folder of the
// driver directory), read on the machine, after `change` (when given) changed it there.
std::string InstalledFile(const fs::path& state, std::u16string_view name,
                          const std::function<void(const std::u16string&)>& change = {}) {
  plat::World::Reset();
  std::string bytes;
  const plat::MachineStateResult loaded = plat::KeepMachineIn(state, plat::KeptMachineStart::LoadOnly);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  if (loaded.ok) {
    char16_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory,
                                           &needed));
    const std::u16string path = std::u16string(directory) + u"\\3\\" + std::u16string(name);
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

// The driver data file the kept machine's printers of model z410 load, read on the machine.
std::string InstalledDataFile(const fs::path& state, const std::function<void(const std::u16string&)>& change = {}) {
  return InstalledFile(state, u"z410.gpd", change);
}

void Overwrite(const std::u16string& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

// A medium of the test's own in `work`: links to the build's modules and copies of its
// driver data files, each folder with the catalogue the build wrote for it.
struct TestMedium {
  fs::path modules;
  fs::path models;

  explicit TestMedium(const fs::path& work) : modules(work / "modules"), models(work / "models") {
    fs::create_directories(modules);
    fs::create_directories(models);
    for (const fs::directory_entry& module : fs::directory_iterator(::test::MediumDir())) {
      fs::create_symlink(module.path(), modules / module.path().filename());
    }
    for (const fs::directory_entry& model : fs::directory_iterator(::test::ModelDir())) {
      const fs::path name = model.path().filename();
      if (name.extension() == ".gpd" || name == kCatalogue) fs::copy_file(model.path(), models / name);
    }
  }
  std::string Arguments() const { return "--modules " + Quoted(modules.string()) + " --models " + Quoted(models.string()); }

  static constexpr const char* kCatalogue = "CATALOGUE.SHA256";
};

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
    const TestMedium medium(work_);
    const fs::path damaged = (fs::exists(medium.models / GetParam().file) ? medium.models : medium.modules) / GetParam().file;
    Inflict(GetParam().damage, damaged);
    return medium.Arguments();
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

// What a case does to the test's medium, answering the file the refusal must name; the model
// the install takes, and words of the refusal's reason.
struct MediumChange {
  std::string name;
  std::function<fs::path(const TestMedium&)> change;
  std::string model;
  std::string why;
};

std::string ChangeName(const ::testing::TestParamInfo<MediumChange>& info) { return info.param.name; }
void PrintTo(const MediumChange& change, std::ostream* out) { *out << change.name; }

fs::path Changed(const fs::path& file, Damage damage) {
  Inflict(damage, file);
  return file;
}

// The catalogue's bytes, with `edit` applied, in place of the catalogue (a link to the build's).
fs::path EditedCatalogue(const fs::path& folder, const std::function<void(std::string&)>& edit) {
  const fs::path catalogue = folder / TestMedium::kCatalogue;
  std::string bytes = ReadAll(catalogue);
  edit(bytes);
  fs::remove(catalogue);
  std::ofstream(catalogue, std::ios::binary) << bytes;
  return catalogue;
}

// The catalogue replaced by another kind of entry, made by `make` at its path.
fs::path CatalogueReplaced(const fs::path& folder, const std::function<void(const fs::path&)>& make) {
  const fs::path catalogue = folder / TestMedium::kCatalogue;
  fs::remove(catalogue);
  make(catalogue);
  return catalogue;
}

class CatalogueRefusalTest : public DrvhostInstalledTest, public ::testing::WithParamInterface<MediumChange> {};

// The install and the main job are refused, naming the file, before a byte of the medium is
// placed or a module of it loaded (a module damaged in its middle ends the process that
// loads it); a file the catalogue lists that is gone from the medium is refused the same way,
// since the printers need it. The machine keeps every file as it was, and its printer still
// prints.
TEST_P(CatalogueRefusalTest, AnInstallAndAMainJobAreRefusedNamingTheFileAndTheEarlierPrinterStillPrints) {
  const TestMedium medium(work_);
  const fs::path named = GetParam().change(medium);
  const Snapshot kept = SnapshotOf(state_);

  const HostRun install = Run(medium.Arguments() + " install --model " + GetParam().model + " --name New");
  const HostRun mainJob = Run(medium.Arguments(), "main");
  for (const HostRun* run : {&install, &mainJob}) {
    EXPECT_EQ(run->status, 1) << run->out << run->errors;
    EXPECT_NE(run->errors.find("  where: " + named.string() + "\n"), std::string::npos) << run->errors;
    EXPECT_NE(run->errors.find(GetParam().why), std::string::npos) << run->errors;
  }
  EXPECT_NE(mainJob.out.find("full run: FAILED: "), std::string::npos) << mainJob.out;
  EXPECT_EQ(Differences(kept, SnapshotOf(state_)), "") << "the kept machine changed";

  const fs::path job = work_ / "office.pxl";
  const HostRun print = Run("print Office --out " + Quoted(job.string()), "print");
  EXPECT_EQ(print.status, 0) << print.out << print.errors;
  EXPECT_GT(fs::exists(job) ? fs::file_size(job) : 0, 0u);
}

// A file the catalogue lists, which the printer needs, taken off the medium.
fs::path Gone(const fs::path& file) {
  fs::remove(file);
  return file;
}

const char* const kDiffers = "its bytes are not those the build made";
const char* const kListedGone = "lists it as a file the build made there, and it is not on the medium";
const char* const kNotListed = "does not list it";
const char* const kNoCatalogue = "holds no catalogue";
const char* const kDamaged = "the catalogue is damaged at line";

INSTANTIATE_TEST_SUITE_P(
    FilesAndCatalogues, CatalogueRefusalTest,
    ::testing::Values(
        MediumChange{"DriverModuleMiddleBytes",
                     [](const TestMedium& m) { return Changed(m.modules / "Z410UI.DLL", Damage::MiddleBytes); }, "z410",
                     kDiffers},
        MediumChange{"ResourceModuleMiddleBytes",
                     [](const TestMedium& m) { return Changed(m.modules / "Z410RES.DLL", Damage::MiddleBytes); }, "z410",
                     kDiffers},
        MediumChange{"PrintModuleMiddleBytes",
                     [](const TestMedium& m) { return Changed(m.modules / "Z410JOB.DLL", Damage::MiddleBytes); }, "z410",
                     kDiffers},
        MediumChange{"DataFileMiddleBytes",
                     [](const TestMedium& m) { return Changed(m.models / "z410.gpd", Damage::MiddleBytes); }, "z410",
                     kDiffers},
        MediumChange{"PrintModuleGone", [](const TestMedium& m) { return Gone(m.modules / "Z410JOB.DLL"); }, "z410",
                     kListedGone},
        MediumChange{"ResourceModuleGone", [](const TestMedium& m) { return Gone(m.modules / "Z410RES.DLL"); },
                     "z410", kListedGone},
        MediumChange{"DataFileGone", [](const TestMedium& m) { return Gone(m.models / "z410c.gpd"); }, "z410c",
                     kListedGone},
        MediumChange{"HelperModuleNotListed",
                     [](const TestMedium& m) {
                       fs::copy_file(m.modules / "Z410RES.DLL", m.modules / "KZBFTM.DLL");
                       return m.modules / "KZBFTM.DLL";
                     },
                     "z410", kNotListed},
        MediumChange{"DataFileNotListed",
                     [](const TestMedium& m) {
                       fs::copy_file(m.models / "z410.gpd", m.models / "z410x.gpd");
                       return m.models / "z410x.gpd";
                     },
                     "z410x", kNotListed},
        MediumChange{"NoModuleCatalogue",
                     [](const TestMedium& m) {
                       fs::remove(m.modules / TestMedium::kCatalogue);
                       return m.modules / TestMedium::kCatalogue;
                     },
                     "z410", kNoCatalogue},
        MediumChange{"NoModelCatalogue",
                     [](const TestMedium& m) {
                       fs::remove(m.models / TestMedium::kCatalogue);
                       return m.models / TestMedium::kCatalogue;
                     },
                     "z410", kNoCatalogue},
        MediumChange{"CatalogueCutShort",
                     [](const TestMedium& m) {
                       return EditedCatalogue(m.models, [](std::string& bytes) { bytes.resize(bytes.size() / 2); });
                     },
                     "z410", kDamaged},
        MediumChange{"CatalogueDigitChanged",
                     [](const TestMedium& m) {
                       return EditedCatalogue(m.modules, [](std::string& bytes) {
                         char& digit = bytes[bytes.find('\n') + 1];
                         digit = digit == '0' ? '1' : '0';
                       });
                     },
                     "z410", kDamaged},
        MediumChange{"CatalogueFolder",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.modules, [](const fs::path& at) { fs::create_directories(at / "in"); });
                     },
                     "z410", "it is a folder"},
        MediumChange{"CatalogueFifo",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.models, [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); });
                     },
                     "z410", "a FIFO"},
        MediumChange{"CatalogueEndlessDevice",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.modules, [](const fs::path& at) { fs::create_symlink("/dev/zero", at); });
                     },
                     "z410", "character device"},
        MediumChange{"CatalogueDanglingLink",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.models, [](const fs::path& at) { fs::create_symlink("gone", at); });
                     },
                     "z410", "cannot be opened"},
        MediumChange{"CatalogueLinkLoop",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.modules, [](const fs::path& at) { fs::create_symlink(at.filename(), at); });
                     },
                     "z410", "cannot be opened"},
        MediumChange{"CatalogueHuge",
                     [](const TestMedium& m) {
                       return CatalogueReplaced(m.models, [](const fs::path& at) {
                         std::ofstream(at, std::ios::binary) << "# Z410 medium catalogue 1\n";
                         fs::resize_file(at, FileArgument::kCatalogueLimit + 1);
                       });
                     },
                     "z410", "is a regular file of at most"}),
    ChangeName);

class MediumChangedDuringInstallTest : public DrvhostInstalledTest {};

// The print module of the medium is swapped, by a rename, for one with 4 bytes changed, after
// the install took the medium and while it waits for the state folder (the test holds its
// lock): the install places the bytes it read and checked, never the medium's file read
// again, and the printer's print module is the catalogued one.
TEST_F(MediumChangedDuringInstallTest, TheInstallPlacesTheBytesItChecked) {
  const TestMedium medium(work_);
  const fs::path printModule = medium.modules / "Z410JOB.DLL";
  const std::string checked = ReadAll(printModule);
  ASSERT_GT(checked.size(), 4u);
  std::string changed = checked;
  for (const size_t at : {changed.size() / 5, changed.size() / 3, changed.size() / 2, 2 * changed.size() / 3}) {
    changed[at] = static_cast<char>(~changed[at]);
  }
  const fs::path swap = work_ / "changed.dll";
  std::ofstream(swap, std::ios::binary) << changed;

  const int lock = ::open((state_ / "machine.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const pid_t run = Start(medium.Arguments() + " install --model z410 --name Held", "held");
  const ::testing::AssertionResult waits = WaitForMoment(run, "the wait for the state folder", [&] {
    return ReadAll(work_ / "held-errors.txt").find("waiting for the state directory") != std::string::npos;
  });
  if (waits) fs::rename(swap, printModule);
  ::close(lock);
  const HostRun held = Finish(run);
  ASSERT_TRUE(waits);
  ASSERT_TRUE(WIFEXITED(held.status) && WEXITSTATUS(held.status) == 0) << held.out << held.errors;
  const std::string installed = InstalledFile(state_, u"Z410JOB.DLL");
  EXPECT_TRUE(installed == checked) << "the placed print module is not the one the install checked ("
                                    << (installed == changed ? "it is the changed one" : "other bytes") << ")";
}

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
