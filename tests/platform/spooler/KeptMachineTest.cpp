#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/HostFiles.h"
#include "support/SpoolerFixture.h"
#include "support/Waits.h"
#include "platform/files/FileFaults.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostFileLock.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/system/World.h"
#include "platform/spooler/KeptFileStore.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/KeptMachineMoves.h"
#include "platform/spooler/MachineStateFile.h"
#include "platform/spooler/SandboxFiles.h"
#include "platform/spooler/SetAsideRecord.h"
#include "platform/spooler/StoredContent.h"
#include "platform/spooler/Spooler.h"

namespace {

namespace fs = std::filesystem;
using plat::test::SpoolerFixture;

constexpr const char16_t* kPrinter = u"Kept Z410";
constexpr const char16_t* kDataKey =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Kept Z410\\PrinterDriverData";

std::vector<uint8_t> ReadHost(const fs::path& path) { return ::test::ReadHostFileBytes(path); }

void WriteHost(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every entry below a folder (but the lock) with its bytes, a folder's as nothing.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path() == plat::KeptMachine::LockFile(folder)) continue;
    tree[fs::relative(entry.path(), folder).string()] =
        entry.is_directory() ? std::vector<uint8_t>() : ReadHost(entry.path());
  }
  return tree;
}

class KeptMachineTest : public SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    std::string pattern = (fs::temp_directory_path() / "z410-kept-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = fs::path(pattern) / "state";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_.parent_path(), ignored);
    SpoolerFixture::TearDown();
  }

  // A machine worth keeping: a printer with a default device mode and printer data, a
  // user form and a file of the machine's own.
  void Populate() {
    DEVMODEW devMode{};
    devMode.dmSize = sizeof devMode;
    devMode.dmSpecVersion = DM_SPECVERSION;
    devMode.dmFields = DM_COPIES;
    devMode.dmCopies = 3;
    AddPrinter(kPrinter, &devMode);
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    const DWORD value = 0x01020304;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Stamp"), REG_DWORD,
                              reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&value)), 4),
              ERROR_SUCCESS);
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {0, 0, 100000, 150000}};
    ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)));
    ClosePrinter(printer);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
    WriteFile(u"C:\\Data\\notes.txt", "kept between runs");
  }

  void ExpectPopulated() {
    EXPECT_EQ(plat::Current<plat::Registry>().GetDword(HKEY_LOCAL_MACHINE, kDataKey, u"Stamp"), 0x01020304u);
    HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
    DWORD value = 0;
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Stamp"), nullptr, reinterpret_cast<LPBYTE>(&value), 4,
                              &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0x01020304u);
    std::vector<BYTE> info = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(printer, 2, b, s, n); });
    PRINTER_INFO_2W record;
    std::memcpy(&record, info.data(), sizeof record);
    ASSERT_NE(record.pDevMode, nullptr);
    EXPECT_EQ(record.pDevMode->dmCopies, 3);
    std::vector<BYTE> form = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) {
      return GetFormW(printer, const_cast<LPWSTR>(u"Card"), 1, b, s, n);
    });
    std::vector<BYTE> driver = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) {
      return GetPrinterDriverW(printer, nullptr, 2, b, s, n);
    });
    DRIVER_INFO_2W driverInfo;
    std::memcpy(&driverInfo, driver.data(), sizeof driverInfo);
    EXPECT_EQ(ReadFile(driverInfo.pDataFile), "data file");
    EXPECT_EQ(ReadFile(u"C:\\Data\\notes.txt"), "kept between runs");
    ClosePrinter(printer);
  }

  fs::path StateFile() const { return plat::KeptMachine::StateFile(directory_); }

  // Saves the populated machine and answers the state file's bytes.
  std::vector<uint8_t> SavedState() {
    Populate();
    EXPECT_TRUE(plat::KeepMachineIn(directory_).ok);
    plat::MachineStateResult saved = plat::SaveKeptMachine();
    EXPECT_TRUE(saved.ok) << saved.message;
    return ReadHost(StateFile());
  }

  fs::path directory_;
};

TEST_F(KeptMachineTest, MachineSavedByOneRunIsWhatTheNextRunFinds) {
  const std::vector<uint8_t> state = SavedState();
  plat::World::Reset();
  EXPECT_FALSE(plat::Current<plat::Registry>().KeyExists(HKEY_LOCAL_MACHINE, kDataKey));
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  ExpectPopulated();

  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  EXPECT_EQ(ReadHost(StateFile()), state) << "an unchanged machine saves to the same bytes";
}

TEST_F(KeptMachineTest, AnUnchangedMachineIsNotWrittenAgainAndAChangedOneIs) {
  const std::vector<uint8_t> state = SavedState();
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  const fs::file_time_type written = fs::last_write_time(StateFile());
  fs::last_write_time(StateFile(), written - std::chrono::hours(1));
  plat::MachineStateResult unchanged = plat::SaveKeptMachine();
  ASSERT_TRUE(unchanged.ok) << unchanged.message;
  EXPECT_NE(unchanged.message.find("unchanged"), std::string::npos) << unchanged.message;
  EXPECT_EQ(fs::last_write_time(StateFile()), written - std::chrono::hours(1)) << "the file was not rewritten";

  AddPrinter(u"Added Later");
  plat::MachineStateResult changed = plat::SaveKeptMachine();
  ASSERT_TRUE(changed.ok) << changed.message;
  EXPECT_NE(ReadHost(StateFile()), state);
  fs::remove(StateFile());
  EXPECT_TRUE(plat::SaveKeptMachine().ok);
  EXPECT_TRUE(fs::exists(StateFile())) << "a state file removed meanwhile is written again";
}

TEST_F(KeptMachineTest, NewStateDirectoryKeepsTheMachineAsItIs) {
  Populate();
  plat::MachineStateResult result = plat::KeepMachineIn(directory_);
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_FALSE(fs::exists(StateFile()));
  ExpectPopulated();
}

// A state folder the run makes, and the machine's files in it, are no one else's to write
// into, whatever the user's mask; a state folder that others may write into, a folder of its
// own that is a link or open to others, is refused with the remedy and nothing of it taken.
TEST_F(KeptMachineTest, AStateFolderOthersMayWriteIntoIsRefused) {
  const mode_t mask = ::umask(0);
  const std::vector<uint8_t> state = SavedState();
  ::umask(mask);
  for (const fs::path& made : {directory_, StateFile()}) {
    EXPECT_EQ(fs::status(made).permissions() & (fs::perms::group_write | fs::perms::others_write), fs::perms::none)
        << made;
  }
  const fs::path elsewhere = directory_.parent_path() / "elsewhere";
  fs::create_directory(elsewhere);
  const struct {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
    std::string said;
  } cases[] = {
      {"the folder open to others", [&] { fs::permissions(directory_, fs::perms::all); },
       [&] { fs::permissions(directory_, fs::perms::others_write | fs::perms::group_write, fs::perm_options::remove); },
       "chmod go-w " + directory_.string()},
      {"its jobs open to its group",
       [&] {
         fs::create_directory(directory_ / "jobs");
         fs::permissions(directory_ / "jobs", fs::perms::group_write, fs::perm_options::add);
       },
       [&] { fs::remove(directory_ / "jobs"); }, "chmod go-w " + (directory_ / "jobs").string()},
      {"its pictures a link", [&] { fs::create_directory_symlink(elsewhere, directory_ / "pictures"); },
       [&] { fs::remove(directory_ / "pictures"); }, (directory_ / "pictures").string() + " is a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::World::Reset();
    c.open();
    const plat::MachineStateResult refused = plat::KeepMachineIn(directory_);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find(c.said), std::string::npos) << refused.message;
    EXPECT_FALSE(plat::Current<plat::Registry>().KeyExists(HKEY_LOCAL_MACHINE, kDataKey)) << "the machine was taken";
    c.close();
  }
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  EXPECT_EQ(ReadHost(StateFile()), state);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The machine's own files by the names they have in its folder, for refusing an output that
// is one of them by another name; a folder that keeps no machine has none.
TEST_F(KeptMachineTest, TheMachinesOwnFilesAreListed) {
  EXPECT_TRUE(plat::KeptMachine::OwnFiles(directory_).empty());
  static_cast<void>(SavedState());
  fs::create_directories(directory_ / "files");
  WriteHost(directory_ / "files" / "0000000000000001-00000000-00000001", TextBytes("x"));
  fs::create_directories(directory_ / "former-1");
  WriteHost(directory_ / "former-1" / "machine.state", TextBytes("old"));
  fs::create_directories(directory_ / "jobs");
  WriteHost(directory_ / "jobs" / "Office.prn", TextBytes("a job"));
  WriteHost(directory_ / "notes.txt", TextBytes("the user's"));
  const std::vector<fs::path> listed = plat::KeptMachine::OwnFiles(directory_);
  const std::set<fs::path> own(listed.begin(), listed.end());
  EXPECT_EQ(own, (std::set<fs::path>{StateFile(), plat::KeptMachine::LockFile(directory_),
                                     directory_ / "files" / "0000000000000001-00000000-00000001",
                                     directory_ / "former-1" / "machine.state"}));
}

// An output that is another name (a hard link) of a file of a machine kept in a folder the
// run was not given is known by what the file holds, as each of the machine's readers takes
// it, and refused before anything is written: the state, the journal and the lock (with its
// note) of a start under way, the fresh mark and the machine set aside after its save, and a
// file of the store (a megabyte or more, whose bytes tell nothing). A file with one name (a
// copy of the state) is written into as any output is, and so is a file of the user's with
// two names that is none of those: text, an empty file, one byte short of a megabyte.
TEST_F(KeptMachineTest, AnotherNameOfAKeptMachinesFileIsRefusedByWhatItHolds) {
  const std::vector<uint8_t> state = SavedState();
  const fs::path outputs = directory_.parent_path() / "outputs";
  fs::create_directories(outputs);
  const fs::path output = outputs / "another-name";
  // Why an output that is another name of `file` is refused, or nothing.
  const auto whyRefused = [&output](const fs::path& file) {
    fs::remove(output);
    fs::create_hard_link(file, output);
    return plat::HostFileRefusal::OfOutputTarget(output);
  };
  const auto expectRefused = [&](const fs::path& file, const std::string& what) {
    SCOPED_TRACE(file);
    const std::string why = whyRefused(file);
    EXPECT_NE(why.find("it has 2 names and holds " + what), std::string::npos) << why;
    EXPECT_NE(why.find("nothing is written"), std::string::npos) << why;
  };
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  const fs::path former = directory_ / "former-1";
  expectRefused(plat::SetAsideRecord::File(directory_), "the journal of a kept machine's start");
  expectRefused(plat::KeptMachine::LockFile(directory_), "a kept machine's lock");
  ASSERT_NE(ReadHost(plat::KeptMachine::LockFile(directory_)), TextBytes(std::to_string(::getpid()) + "\n"))
      << "the lock holds no note of the start";
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  expectRefused(plat::KeptMachine::StateFile(former), "a kept machine's state");
  expectRefused(StateFile(), "a kept machine's state");
  expectRefused(plat::KeptMachine::FreshMark(directory_), "a kept machine's fresh mark");
  const fs::path stored = directory_ / "files" / "stored";
  fs::create_directories(stored.parent_path());
  WriteHost(stored, std::vector<uint8_t>(plat::SandboxFiles::kLargeFileSize, 'M'));
  expectRefused(stored,
                std::to_string(plat::SandboxFiles::kLargeFileSize) + " bytes, as a file of a kept machine's store");

  const fs::path copy = outputs / "copy.state";
  fs::copy_file(StateFile(), copy);
  EXPECT_EQ(plat::HostFileRefusal::OfOutputTarget(copy), "");
  const std::vector<uint8_t> users[] = {TextBytes("a note of the user's\n"), {},
                                        std::vector<uint8_t>(plat::SandboxFiles::kLargeFileSize - 1, 'M')};
  for (const std::vector<uint8_t>& bytes : users) {
    SCOPED_TRACE(bytes.size());
    const fs::path file = outputs / "users";
    WriteHost(file, bytes);
    EXPECT_EQ(whyRefused(file), "");
    fs::remove(file);
  }
}

// The seal is the standard CRC-32: states kept by earlier runs stay readable.
// A fresh start never loses a machine a run made: it is set aside where KeepMachineIn
// finds it again. Only what a fresh start saved, unchanged since, is forgotten.
TEST_F(KeptMachineTest, AFreshStartSetsAsideAMachineARunChanged) {
  const std::vector<uint8_t> state = SavedState();
  plat::World::Reset();
  const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(fresh.ok) << fresh.message;
  const fs::path former = directory_ / "former-1";
  EXPECT_NE(fresh.message.find("set aside in " + former.string()), std::string::npos) << fresh.message;
  EXPECT_EQ(ReadHost(plat::KeptMachine::StateFile(former)), state);
  EXPECT_FALSE(fs::exists(StateFile()));
  ASSERT_TRUE(plat::SaveKeptMachine().ok);

  // The fresh start's own machine, unchanged, is forgotten by the next one...
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  plat::World::Reset();
  const plat::MachineStateResult again = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_NE(again.message.find("will be forgotten once a new machine is kept there"), std::string::npos)
      << again.message;
  EXPECT_FALSE(fs::exists(directory_ / "former-2"));
  ASSERT_TRUE(plat::SaveKeptMachine().ok);

  // ...but not once a run changed it.
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  WriteFile(u"C:\\notes.txt", "made by a run");
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  EXPECT_TRUE(fs::exists(plat::KeptMachine::StateFile(directory_ / "former-2")));

  plat::World::Reset();
  const plat::MachineStateResult loaded = plat::KeepMachineIn(former);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  ExpectPopulated();
}

// A set-aside takes a former-N no entry holds: a file or a link that leads nowhere in the
// place of one is passed over and left as it was.
TEST_F(KeptMachineTest, ASetAsidePassesOverEveryEntryOfAFormerName) {
  const std::vector<uint8_t> state = SavedState();
  WriteHost(directory_ / "former-1", {1, 2, 3});
  fs::create_symlink("nowhere", directory_ / "former-2");
  plat::World::Reset();
  const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(fresh.ok) << fresh.message;
  EXPECT_NE(fresh.message.find("set aside in " + (directory_ / "former-3").string()), std::string::npos)
      << fresh.message;
  EXPECT_EQ(ReadHost(plat::KeptMachine::StateFile(directory_ / "former-3")), state);
  EXPECT_EQ(ReadHost(directory_ / "former-1"), std::vector<uint8_t>({1, 2, 3}));
  EXPECT_EQ(fs::read_symlink(directory_ / "former-2"), "nowhere");
}

// What a main job makes in the state folder's jobs folder before its save: the folder, named
// first, and an output's temporary in it, named before it is made. Answers the temporary.
fs::path MakeJobsAsTheMainJobDoes(const fs::path& directory) {
  const fs::path jobs = directory / "jobs";
  const fs::path temporary = jobs / "Office.prn.new-a1B2c3";
  if (!plat::RecordEntriesToMake({jobs.filename()}).ok || !fs::create_directories(jobs) ||
      plat::RecordTemporaryToMake(temporary, jobs / "Office.prn") != 0) {
    return {};
  }
  WriteHost(temporary, {1, 2, 3});
  return temporary;
}

// A run that started fresh and keeps nothing (it failed) puts the machine it set aside
// back, and what it named before it made it in the directory goes: a folder of its outputs
// only once what it made there went, so a folder that holds a file the user put there
// meanwhile stays, and is named. What the user put in the folder meanwhile stays. A run that
// set nothing aside changes nothing.
TEST_F(KeptMachineTest, AFailedFreshStartPutsTheMachineItSetAsideBack) {
  const std::vector<uint8_t> state = SavedState();
  for (const bool usersJob : {false, true}) {
    SCOPED_TRACE(usersJob ? "a user's file in the run's jobs" : "the run's jobs alone");
    plat::World::Reset();
    ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
    const fs::path temporary = MakeJobsAsTheMainJobDoes(directory_);
    ASSERT_FALSE(temporary.empty());
    if (usersJob) WriteHost(directory_ / "jobs" / "the user's.prn", {5});
    WriteHost(directory_ / "the user's.txt", {4});

    const plat::MachineStateResult putBack = plat::PutBackSetAsideMachine();
    ASSERT_TRUE(putBack.ok) << putBack.message;
    EXPECT_NE(putBack.message.find("was put back into " + directory_.string()), std::string::npos) << putBack.message;
    EXPECT_EQ(putBack.message.find("jobs stayed in " + directory_.string() + ", since what the run did not make is there") !=
                  std::string::npos,
              usersJob)
        << putBack.message;
    EXPECT_EQ(ReadHost(StateFile()), state);
    EXPECT_FALSE(fs::exists(directory_ / "former-1"));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(fs::exists(directory_ / "jobs"), usersJob);
    if (usersJob) {
      EXPECT_EQ(ReadHost(directory_ / "jobs" / "the user's.prn"), std::vector<uint8_t>{5});
    }
    EXPECT_EQ(ReadHost(directory_ / "the user's.txt"), std::vector<uint8_t>{4});
    fs::remove(directory_ / "the user's.txt");
  }
  EXPECT_TRUE(fs::exists(plat::KeptMachine::LockFile(directory_)));
  EXPECT_EQ(plat::PutBackSetAsideMachine().message, "no machine was set aside") << "put back once only";

  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  ExpectPopulated();
  EXPECT_EQ(plat::PutBackSetAsideMachine().message, "no machine was set aside");
  EXPECT_EQ(ReadHost(StateFile()), state);
}

// A run that started a new machine in a folder that kept none and keeps nothing (it failed)
// removes only what it named before it made it: the machine's own entries, its store and
// jobs folders once what it made there went and while nothing else is in them, and the lock
// file it made. What the folder held stays, and so does what the user put into it, and into
// its store and jobs folders, while the run worked: those folders stay, and are named with
// what they hold.
TEST_F(KeptMachineTest, AFailedNewStartRemovesOnlyWhatItNamedMaking) {
  for (const bool usersJob : {false, true}) {
    SCOPED_TRACE(usersJob ? "a user's file in the run's jobs" : "the run's jobs alone");
    fs::remove_all(directory_);
    fs::create_directories(directory_ / "mine");
    WriteHost(directory_ / "mine" / "kept.txt", {1});
    WriteHost(directory_ / "notes.txt", {2});
    plat::World::Reset();
    const plat::MachineStateResult started = plat::KeepMachineIn(directory_);
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_NE(started.message.find("a new machine will be kept in"), std::string::npos) << started.message;
    ASSERT_FALSE(MakeJobsAsTheMainJobDoes(directory_).empty());
    fs::create_directories(plat::KeptFileStore::Of(directory_).Directory());
    WriteHost(plat::KeptFileStore::Of(directory_).Directory() / "report.txt", {7});
    WriteHost(StateFile(), {8});
    WriteHost(directory_ / "the user's.txt", {3});
    if (usersJob) WriteHost(directory_ / "jobs" / "the user's.prn", {4});
    std::map<std::string, std::vector<uint8_t>> expected = {{"mine", {}},           {"mine/kept.txt", {1}},
                                                            {"notes.txt", {2}},     {"the user's.txt", {3}},
                                                            {"files", {}},          {"files/report.txt", {7}}};
    if (usersJob) expected.insert({{"jobs", {}}, {"jobs/the user's.prn", {4}}});

    const plat::MachineStateResult removed = plat::PutBackSetAsideMachine();
    ASSERT_TRUE(removed.ok) << removed.message;
    EXPECT_NE(removed.message.find("what the run made in " + directory_.string() + " was removed"), std::string::npos)
        << removed.message;
    EXPECT_NE(removed.message.find("since what the run did not make is there (" +
                                   std::string(usersJob ? "files/report.txt, jobs/the user's.prn)" : "files/report.txt)")),
              std::string::npos)
        << removed.message;
    EXPECT_EQ(Tree(directory_), expected);
    EXPECT_FALSE(fs::exists(plat::KeptMachine::LockFile(directory_))) << "the run made it";
  }
}

// A folder that keeps no machine but holds an entry of the journal's name that is no
// journal (a file of the user's) refuses a new machine, naming the entry, and keeps it.
TEST_F(KeptMachineTest, ANewStartIsRefusedWhereTheJournalsPlaceIsTaken) {
  fs::create_directories(directory_);
  WriteHost(plat::SetAsideRecord::File(directory_), {'m', 'i', 'n', 'e'});
  const plat::MachineStateResult started = plat::KeepMachineIn(directory_);
  EXPECT_FALSE(started.ok);
  EXPECT_NE(started.message.find(plat::SetAsideRecord::File(directory_).string() +
                                 " is in the way (it is no journal this run may take: move it away)"),
            std::string::npos)
      << started.message;
  EXPECT_EQ(ReadHost(plat::SetAsideRecord::File(directory_)), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
}

// A killed run's journal names files of the store it was about to make; a file under such a
// name goes only when its size and bytes are those the name tells (under a passing name: no
// more bytes than the name tells, a copy cut short). A file of the user's under the name
// (5 bytes where the name tells 1; the right size with other bytes; a passing name with more
// bytes than the name tells) stays, with the store's folder, and the start names it and why.
TEST_F(KeptMachineTest, AStoreFileAKilledRunsJournalNamesGoesOnlyWhenItsBytesAgreeWithItsName) {
  const std::vector<uint8_t> content = TextBytes("abc");
  plat::StoredContent stored = plat::StoredContent::Empty();
  stored.Add(content);
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%08x-%08x", static_cast<unsigned long long>(stored.size),
                static_cast<unsigned>(stored.crc32), static_cast<unsigned>(stored.adler32));
  const std::string runs = name;
  const std::string otherBytes = "0000000000000003-" + runs.substr(17, 8) + "-00000001";
  const struct {
    std::string file;
    std::vector<uint8_t> bytes;
    std::string why;  // empty: the run's, which goes
  } cases[] = {
      {runs, content, ""},
      {runs + ".new", TextBytes("ab"), ""},
      {"0000000000000001-deadbeef-cafebabe", TextBytes("mine!"), "it holds more than the 1 byte its name tells"},
      {"0000000000000005-deadbeef-cafebabe", TextBytes("mine"), "it holds 4 bytes, not the 5 bytes its name tells"},
      {otherBytes, content, "its bytes are not those its name tells"},
      {"0000000000000002-deadbeef-cafebabe.new", TextBytes("mine"), "it holds more than the 2 bytes its name tells"},
  };
  const std::string run = "0123456789abcdef";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(directory_);
    fs::create_directories(directory_ / "files");
    const std::optional<plat::SetAsideRecord::Tie> tie = plat::SetAsideRecord::TieOf(directory_, run);
    ASSERT_TRUE(tie);
    WriteHost(plat::SetAsideRecord::File(directory_),
              TextBytes("z410 set-aside journal 2\nrun " + run + "\ndirectory " + std::to_string(tie->device) + " " +
                   std::to_string(tie->inode) + "\nmake files\nmake files/" + c.file + "\n"));
    WriteHost(plat::KeptMachine::LockFile(directory_), TextBytes("4242\njournal " + run + "\n"));
    WriteHost(directory_ / "files" / c.file, c.bytes);
    plat::World::Reset();
    const plat::MachineStateResult started = plat::KeepMachineIn(directory_);
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_EQ(fs::exists(directory_ / "files" / c.file), !c.why.empty());
    if (c.why.empty()) {
      EXPECT_EQ(started.notice, "");
      EXPECT_FALSE(fs::exists(directory_ / "files"));
      continue;
    }
    EXPECT_EQ(ReadHost(directory_ / "files" / c.file), c.bytes);
    EXPECT_NE(started.notice.find((directory_ / "files" / c.file).string() +
                                  ", which the journal of a run names as made, was kept: " + c.why),
              std::string::npos)
        << started.notice;
    EXPECT_NE(started.message.find("files stayed in " + directory_.string()), std::string::npos) << started.message;
  }
}

// A journal is taken only when it belongs to the folder: tied to it by its device and inode,
// by a run the lock's note names (one that held the lock and was killed), and when each of
// its lines names what this program does. Any other (one an older build wrote, one written
// by hand or restored, a copy from another folder, one naming the user's entries) is left as
// it is and named, nothing it names is touched, and the machine loads.
TEST_F(KeptMachineTest, AJournalThatIsNotTheFoldersIsLeftWholeAndNothingItNamesIsTouched) {
  const std::vector<uint8_t> state = SavedState();
  for (const auto& [file, bytes] : std::map<fs::path, std::vector<uint8_t>>{{"mydir/a.txt", {1}},
                                                                           {"jobs/user-job.prn", {2}},
                                                                           {"former-1/mine2.txt", {3}},
                                                                           {"files/report.txt", {4}},
                                                                           {"pictures/mine.png", {5}}}) {
    fs::create_directories((directory_ / file).parent_path());
    WriteHost(directory_ / file, bytes);
  }
  const std::string run = "0123456789abcdef";
  const std::optional<plat::SetAsideRecord::Tie> tie = plat::SetAsideRecord::TieOf(directory_, run);
  ASSERT_TRUE(tie);
  const std::string tied = "z410 set-aside journal 2\nrun " + run + "\ndirectory " + std::to_string(tie->device) +
                           " " + std::to_string(tie->inode) + "\n";
  const std::string older = "z410 set-aside journal 1\n";
  const std::string noted = "journal " + run + "\n";
  const struct {
    std::string journal;
    std::string note;
    std::string why;
  } cases[] = {
      {older + "make mydir/a.txt\n", noted, "it is tied to no folder (an older build wrote it"},
      {older + "make jobs/user-job.prn\n", noted, "it is tied to no folder"},
      {older + "folder former-1\nmove mine2.txt\n", noted, "it is tied to no folder"},
      {older + "make files\nmake machine.state\n", noted, "it is tied to no folder"},
      {tied + "make files\nmake machine.state\n", "", "no run killed while it held " +
                                                         plat::KeptMachine::LockFile(directory_).string() + " kept it"},
      {tied + "make files\nmake machine.state\n", "journal fedcba9876543210\n", "no run killed while it held"},
      {"z410 set-aside journal 2\nrun " + run + "\ndirectory " + std::to_string(tie->device) + " " +
           std::to_string(tie->inode + 1) + "\nfolder former-1\nmove mine2.txt\n",
       noted, "it was made in another folder"},
      {tied + "make mydir/a.txt\n", noted, "it names mydir/a.txt as made, which this program never makes"},
      {tied + "make jobs/user-job.prn\n", noted, "it names jobs/user-job.prn as made"},
      {tied + "make jobs/user-job.prn for user-job\n", noted, "it names jobs/user-job.prn for user-job as made"},
      {tied + "make files/report.txt\n", noted, "it names files/report.txt as made"},
      {tied + "make mydir\n", noted, "it names mydir as made"},
      {tied + "make pictures/mine.png for mine.png\n", noted, "it names pictures/mine.png for mine.png as made"},
      {tied + "folder former-1\nmove machine.lock\n", noted, "it moves machine.lock, which never moves"},
      {tied + "folder former-1\nmove former-1\n", noted, "it moves former-1, which never moves"},
  };
  const fs::path journal = plat::SetAsideRecord::File(directory_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.journal + " with the note " + c.note);
    WriteHost(journal, TextBytes(c.journal));
    WriteHost(plat::KeptMachine::LockFile(directory_), TextBytes("4242\n" + c.note));
    const std::map<std::string, std::vector<uint8_t>> before = Tree(directory_);
    plat::World::Reset();
    const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_NE(loaded.message.find(journal.string() + " is no journal this run may take, and was left as it is with "
                                                     "nothing it names touched: " + c.why),
              std::string::npos)
        << loaded.message;
    ExpectPopulated();
    EXPECT_EQ(Tree(directory_), before);
    EXPECT_EQ(ReadHost(plat::KeptMachine::LockFile(directory_)), TextBytes(std::to_string(::getpid()) + "\n"));
    plat::World::Reset();
    const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
    EXPECT_FALSE(fresh.ok) << "a start that would keep a journal is refused";
    EXPECT_NE(fresh.message.find(journal.string() + " is in the way"), std::string::npos) << fresh.message;
    EXPECT_EQ(Tree(directory_), before);
  }
  EXPECT_EQ(ReadHost(StateFile()), state);
}

// Makes the folder `to` hold what `from` holds, byte for byte, keeping the folder itself (a
// journal is tied to its state folder's device and inode).
void RestoreInPlace(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// Runs `run` in a child process whose world stops before its step numbered `step` as a kill
// would (KeptMachineMoves): answers whether the run was stopped there; false when it ran to
// its end. A run that fails its own checks fails the test.
bool StoppedBeforeStep(uint32_t step, const std::function<bool()>& run) {
  const pid_t child = ::fork();
  if (child == 0) {
    plat::World::Reset();
    plat::Current<plat::KeptMachineMoves>().StopBeforeStep(step);
    ::_exit(run() ? 0 : 1);
  }
  const int status = ::test::WaitForEnd(child, "a run stopped before step " + std::to_string(step));
  EXPECT_TRUE(WIFEXITED(status)) << status;
  const int code = WEXITSTATUS(status);
  EXPECT_TRUE(code == 0 || code == plat::KeptMachineMoves::kStoppedStatus) << "step " << step << ": " << code;
  return code == plat::KeptMachineMoves::kStoppedStatus;
}

// A main job over a state that holds a machine (with a file in its store) and the user's
// files is killed before each step of its set-aside, of the making of its jobs and of the
// save that ends it; the user puts a file into the folder, one into its jobs folder and one
// into its store (the machine's store comes back around it); the
// run that puts the machine back is killed before each of its steps, and the next one too,
// at the same step of its own; a last run loads the machine. Every entry of the user's and
// the machine are then byte for byte what they were, and the files put in meanwhile stay. A
// main job that ran to its end keeps its new machine.
TEST_F(KeptMachineTest, KillsAtEveryStepOfASetAsideAndOfItsPutBackLoseNothing) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Drivers", nullptr));
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 5, 'm'));
  SavedState();
  fs::create_directories(directory_ / "mine");
  WriteHost(directory_ / "mine" / "kept.txt", {1, 2});
  WriteHost(directory_ / "notes.txt", {3});
  const std::map<std::string, std::vector<uint8_t>> before = Tree(directory_);
  const fs::path meanwhile = directory_ / "new.txt";
  const fs::path meanwhileJob = directory_ / "jobs" / "the user's.prn";
  const fs::path meanwhileReport = directory_ / "files" / "report.txt";
  // The main job: a fresh start that makes a folder of its own with an output's temporary in
  // it and saves a machine that keeps another file in its store.
  const auto mainJob = [this] {
    if (!CreateDirectoryW(u"C:\\Drivers", nullptr)) return false;
    WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 7, 'n'));
    return plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok &&
           !MakeJobsAsTheMainJobDoes(directory_).empty() && plat::SaveKeptMachine().ok;
  };
  const auto recovery = [this] { return plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok; };
  const fs::path killed = directory_.parent_path() / "as the kill left it";
  const auto restore = RestoreInPlace;
  std::map<std::string, std::vector<uint8_t>> expected = before;
  expected["new.txt"] = {9};
  expected["jobs"] = {};
  expected["jobs/the user's.prn"] = {8};
  expected["files/report.txt"] = {7};
  plat::World::Reset();
  uint32_t mainSteps = 0;
  for (; StoppedBeforeStep(mainSteps, mainJob); ++mainSteps) {
    restore(directory_, killed);
    for (uint32_t recoverySteps = 0;; ++recoverySteps) {
      SCOPED_TRACE("main job killed before step " + std::to_string(mainSteps) + ", its put-back before step " +
                   std::to_string(recoverySteps));
      restore(killed, directory_);
      WriteHost(meanwhile, {9});
      fs::create_directories(meanwhileJob.parent_path());
      WriteHost(meanwhileJob, {8});
      fs::create_directories(meanwhileReport.parent_path());
      WriteHost(meanwhileReport, {7});
      const bool cut = StoppedBeforeStep(recoverySteps, recovery);
      if (cut) StoppedBeforeStep(recoverySteps, recovery);
      ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok);
      ExpectPopulated();
      EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), std::string(plat::SandboxFiles::kLargeFileSize + 5, 'm'));
      plat::World::Reset();
      ASSERT_EQ(Tree(directory_), expected);
      if (!cut) break;
    }
    fs::remove(meanwhile);
    fs::remove_all(meanwhileJob.parent_path());
    fs::remove(meanwhileReport);
  }
  EXPECT_GT(mainSteps, 10u) << "the set-aside's steps were counted";
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok);
  EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), std::string(plat::SandboxFiles::kLargeFileSize + 7, 'n'))
      << "a main job that ran to its end keeps its machine";
  EXPECT_TRUE(fs::exists(directory_ / "former-1" / "mine" / "kept.txt"));
}

// A main job in a folder that keeps no machine, but the user's files, is killed before each
// step of its start, of the making of its jobs and of its first save; the user puts a file
// into the folder, one into its jobs folder and one into its store; the next run (one that
// only loads) is killed
// before each step of its undoing of the start, and the run after it too, at the same step
// of its own. The folder then holds what it held and what the user put in, byte for byte,
// and nothing the killed run made but its lock file. A main job that ran to its end keeps
// its machine.
TEST_F(KeptMachineTest, KillsAtEveryStepOfANewStartAndOfItsUndoingLoseNothing) {
  fs::create_directories(directory_ / "mine");
  WriteHost(directory_ / "mine" / "kept.txt", {1, 2});
  WriteHost(directory_ / "notes.txt", {3});
  std::map<std::string, std::vector<uint8_t>> expected = Tree(directory_);
  expected["new.txt"] = {9};
  expected["jobs"] = {};
  expected["jobs/the user's.prn"] = {8};
  expected["files"] = {};
  expected["files/report.txt"] = {7};
  const auto mainJob = [this] {
    if (!CreateDirectoryW(u"C:\\Drivers", nullptr)) return false;
    WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 7, 'n'));
    return plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok &&
           !MakeJobsAsTheMainJobDoes(directory_).empty() && plat::SaveKeptMachine().ok;
  };
  // Refused, as no machine is kept, once it has undone the killed run's start.
  const auto recovery = [this] {
    (void)plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
    return true;
  };
  const fs::path start = directory_.parent_path() / "before the main job";
  const fs::path killed = directory_.parent_path() / "as the kill left it";
  const auto restore = RestoreInPlace;
  restore(directory_, start);
  uint32_t mainSteps = 0;
  for (; StoppedBeforeStep(mainSteps, mainJob); ++mainSteps) {
    restore(directory_, killed);
    for (uint32_t recoverySteps = 0;; ++recoverySteps) {
      SCOPED_TRACE("main job killed before step " + std::to_string(mainSteps) + ", its undoing before step " +
                   std::to_string(recoverySteps));
      restore(killed, directory_);
      WriteHost(directory_ / "new.txt", {9});
      fs::create_directories(directory_ / "jobs");
      WriteHost(directory_ / "jobs" / "the user's.prn", {8});
      fs::create_directories(directory_ / "files");
      WriteHost(directory_ / "files" / "report.txt", {7});
      const bool cut = StoppedBeforeStep(recoverySteps, recovery);
      if (cut) StoppedBeforeStep(recoverySteps, recovery);
      plat::World::Reset();
      const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
      EXPECT_FALSE(loaded.ok);
      EXPECT_NE(loaded.message.find("no machine is kept in " + directory_.string()), std::string::npos)
          << loaded.message;
      plat::World::Reset();
      ASSERT_EQ(Tree(directory_), expected);
      if (!cut) break;
    }
    restore(start, directory_);
  }
  EXPECT_GT(mainSteps, 5u) << "the start's steps were counted";
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok);
  EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), std::string(plat::SandboxFiles::kLargeFileSize + 7, 'n'))
      << "a main job that ran to its end keeps its machine";
}

// A user's entry made after a fresh start was killed outright, in the place of one it had
// set aside, is never replaced: both stay, the one set aside in its folder, and the put-back
// says so; the rest of the machine comes back.
TEST_F(KeptMachineTest, APutBackNeverReplacesAnEntryMadeInThePlaceOfOneSetAside) {
  const std::vector<uint8_t> state = SavedState();
  WriteHost(directory_ / "notes.txt", {1});
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  plat::World::Reset();  // killed outright: no save, no put-back
  WriteHost(directory_ / "notes.txt", {2});

  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_NE(loaded.message.find("was put back; notes.txt stayed in " + (directory_ / "former-1").string()),
            std::string::npos)
      << loaded.message;
  ExpectPopulated();
  EXPECT_EQ(ReadHost(StateFile()), state);
  EXPECT_EQ(ReadHost(directory_ / "notes.txt"), std::vector<uint8_t>{2});
  EXPECT_EQ(ReadHost(directory_ / "former-1" / "notes.txt"), std::vector<uint8_t>{1});
  EXPECT_FALSE(fs::exists(plat::SetAsideRecord::File(directory_)));
}

// A move that fails while a fresh start sets the machine aside (a mount point, a busy
// folder) stops the set-aside: what was moved goes back, the start is refused saying why,
// and nothing is lost. Each move in turn is made to fail.
TEST_F(KeptMachineTest, AMoveThatFailsStopsTheSetAsideAndPutsBackWhatWasMoved) {
  const std::vector<uint8_t> state = SavedState();
  fs::create_directories(directory_ / "jobs");
  WriteHost(directory_ / "jobs" / "a user's file.txt", {1, 2, 3});
  WriteHost(directory_ / "notes.txt", {4});
  const std::map<std::string, std::vector<uint8_t>> before = Tree(directory_);
  const uint32_t moves = 3;  // machine.state, jobs, notes.txt
  for (uint32_t skip = 0; skip < moves; ++skip) {
    plat::World::Reset();
    plat::Current<plat::KeptMachineMoves>().FailMove(EBUSY, skip);
    const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
    EXPECT_FALSE(fresh.ok) << skip;
    EXPECT_NE(fresh.message.find("cannot be moved: " + std::generic_category().message(EBUSY)), std::string::npos)
        << fresh.message;
    EXPECT_NE(fresh.message.find("what was moved is back where it was"), std::string::npos) << fresh.message;
    EXPECT_EQ(Tree(directory_), before) << "move " << skip;
    EXPECT_FALSE(plat::SaveKeptMachine().ok) << "a refused start keeps nothing";
  }
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok);
  ExpectPopulated();
  EXPECT_EQ(ReadHost(StateFile()), state);
}

// The machine a fresh start saved is forgotten only once the next fresh start keeps its
// own: a fresh start that keeps nothing (it failed) leaves it where it was.
TEST_F(KeptMachineTest, AFreshMachineIsForgottenOnlyOnceANewOneIsKept) {
  Populate();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  const std::vector<uint8_t> state = ReadHost(StateFile());
  plat::World::Reset();
  const plat::MachineStateResult failing = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(failing.ok) << failing.message;
  EXPECT_EQ(ReadHost(StateFile()), state);

  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly).ok);
  ExpectPopulated();
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  EXPECT_NE(ReadHost(StateFile()), state) << "the new machine replaced it";
  EXPECT_FALSE(fs::exists(directory_ / "former-1"));
}

// The fresh mark names the machine it marks: a user's machine moved back by hand beside the
// mark of another is set aside by the next fresh start, never forgotten.
TEST_F(KeptMachineTest, TheFreshMarkNamesItsMachine) {
  const std::vector<uint8_t> users = SavedState();
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh).ok);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  ASSERT_EQ(ReadHost(plat::KeptMachine::FreshMark(directory_)), plat::KeptMachine::FreshMarkOf(ReadHost(StateFile())));
  fs::rename(plat::KeptMachine::StateFile(directory_ / "former-1"), StateFile());

  plat::World::Reset();
  const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(fresh.ok) << fresh.message;
  EXPECT_NE(fresh.message.find("set aside in " + (directory_ / "former-2").string()), std::string::npos)
      << fresh.message;
  EXPECT_EQ(ReadHost(plat::KeptMachine::StateFile(directory_ / "former-2")), users);
}

// A file in the fresh mark's place that is far larger than a mark (a user's, say) is no mark:
// it is not read whole, and the machine beside it is set aside, never forgotten.
TEST_F(KeptMachineTest, AnOversizedFreshMarkMarksNothingAndIsNotReadWhole) {
  const std::vector<uint8_t> users = SavedState();
  const fs::path mark = plat::KeptMachine::FreshMark(directory_);
  std::ofstream(mark, std::ios::binary) << std::string(plat::KeptMachine::FreshMarkOf(users).size(), 'x');
  fs::resize_file(mark, uint64_t{1} << 36);  // sparse: 64 GiB the run must not read

  plat::World::Reset();
  const plat::MachineStateResult fresh = plat::KeepMachineIn(directory_, plat::KeptMachineStart::Fresh);
  ASSERT_TRUE(fresh.ok) << fresh.message;
  EXPECT_EQ(ReadHost(plat::KeptMachine::StateFile(directory_ / "former-1")), users);
}

TEST(FreshMark, NamesTheStateBySizeAndChecksums) {
  const std::string check = "123456789";
  const std::string mark = "fresh start's machine.state: 9 bytes, crc32 cbf43926 adler32 091e01de\n";
  EXPECT_EQ(plat::KeptMachine::FreshMarkOf({reinterpret_cast<const uint8_t*>(check.data()), check.size()}),
            std::vector<uint8_t>(mark.begin(), mark.end()));
}

// A save killed during the first save into a new folder leaves the lock, whose note names
// the save's temporary, and the new bytes: a run that only loads removes the bytes, then says
// that no machine is kept there.
TEST_F(KeptMachineTest, AKilledFirstSaveLeavesNothingForTheNextRunToTripOn) {
  fs::create_directories(directory_);
  WriteHost(plat::KeptMachine::LockFile(directory_), TextBytes("4242\nmaking machine.state.new-a1B2c3\n"));
  const fs::path leftover = directory_ / "machine.state.new-a1B2c3";
  const std::vector<uint8_t> state = plat::MachineStateFile::Encode({});
  WriteHost(leftover, std::vector<uint8_t>(state.begin(), state.begin() + state.size() / 2));
  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.message.find("the folder holds no machine.state"), std::string::npos) << loaded.message;
  EXPECT_FALSE(fs::exists(leftover));
}

// A save killed before its rename leaves the new bytes beside the state file or the fresh
// mark, whole or cut short, and the lock's note naming them: the next run that holds the
// directory removes them and clears the note. What no whole line of the note names (a copy
// of the state kept under such a name, a line cut short, a name with a folder in it), and a
// named file that holds other bytes (a user's that took the name since) or is a link, stays.
TEST_F(KeptMachineTest, WhatADeadWriterLeftIsRemovedByTheNextRunAndNothingElse) {
  const std::vector<uint8_t> state = SavedState();
  plat::World::Reset();
  const std::vector<uint8_t> mark = plat::KeptMachine::FreshMarkOf(state);
  const std::map<fs::path, std::vector<uint8_t>> leftovers = {
      {directory_ / "machine.state.new-a1B2c3", state},
      {directory_ / "machine.state.new-d4E5f6", std::vector<uint8_t>(state.begin(), state.begin() + 6)},
      {directory_ / "machine.state.new-g7H8i9", {}},
      {directory_ / "machine.fresh.new-Zz9yY8", std::vector<uint8_t>(mark.begin(), mark.begin() + 40)},
  };
  const std::map<fs::path, std::vector<uint8_t>> others = {
      {directory_ / "machine.state.new-backup", state},
      {directory_ / "machine.state.new-cutOff", state},
      {directory_ / "machine.state.new-mine", {'m', 'i', 'n', 'e'}},
      {directory_ / "machine.state.new-mybackup", state},
      {directory_ / "machine.state.new-a", {}},
      {directory_ / "machine.state.new-long", std::vector<uint8_t>(4096, 0x5A)},
      {directory_ / "machine.fresh.new-mine", std::vector<uint8_t>(mark.size(), 'x')},
      {directory_ / "notes.new-a1B2c3", state},
      {directory_ / "machine.state.old", state},
      {directory_ / "mine" / "machine.state.new-a1B2c3", state},
  };
  for (const auto& [file, bytes] : leftovers) WriteHost(file, bytes);
  fs::create_directories(directory_ / "mine");
  for (const auto& [file, bytes] : others) WriteHost(file, bytes);
  fs::create_symlink(StateFile(), directory_ / "machine.state.new-link");
  std::string note = "4242\n";
  for (const std::string name : {"machine.state.new-a1B2c3", "machine.state.new-d4E5f6", "machine.state.new-g7H8i9",
                                 "machine.fresh.new-Zz9yY8", "machine.state.new-mine", "machine.state.new-long",
                                 "machine.fresh.new-mine", "notes.new-a1B2c3", "machine.state.new-link",
                                 "mine/machine.state.new-a1B2c3", "../machine.state.new-a1B2c3",
                                 "machine.state.new-mybackup", "machine.state.new-a"}) {
    note += "making " + name + "\n";
  }
  note += "making machine.state.new-cutOff";
  WriteHost(plat::KeptMachine::LockFile(directory_), TextBytes(note));

  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOnly);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_NE(loaded.message.find("machine.state.new-a1B2c3, machine.state.new-d4E5f6, machine.state.new-g7H8i9, "
                                "machine.fresh.new-Zz9yY8, which saves that were killed left in " +
                                directory_.string() + ", were removed"),
            std::string::npos)
      << loaded.message;
  for (const auto& [file, bytes] : others) {
    if (file.parent_path() != directory_) continue;
    EXPECT_EQ(loaded.message.find(file.filename().string() + ","), std::string::npos) << loaded.message;
  }
  for (const auto& [file, bytes] : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto& [file, bytes] : others) EXPECT_EQ(ReadHost(file), bytes) << file;
  // Each file a whole line of the note names that stays is named, with why.
  for (const auto& [name, why] : std::map<std::string, std::string>{
           {"machine.state.new-mybackup", "its name is not one a save gives its temporary"},
           {"machine.state.new-a", "its name is not one a save gives its temporary"},
           {"machine.state.new-link", "its name is not one a save gives its temporary"},
           {"notes.new-a1B2c3", "its name is not one a save gives its temporary"},
           {"machine.state.new-mine", "its name is not one a save gives its temporary"}}) {
    EXPECT_NE(loaded.notice.find((directory_ / name).string() +
                                 ", which the lock's note of a run that was killed names, was kept: " + why),
              std::string::npos)
        << loaded.notice;
  }
  EXPECT_TRUE(fs::is_symlink(directory_ / "machine.state.new-link"));
  EXPECT_EQ(ReadHost(StateFile()), state);
  EXPECT_EQ(ReadHost(plat::KeptMachine::LockFile(directory_)), TextBytes(std::to_string(::getpid()) + "\n"));
}

// The store's tidy-up removes the copies the machine no longer refers to, and only those:
// a file of the store that no machine of the run referred to (a user's, what a copy killed
// half-way left) stays, and the save names it.
TEST_F(KeptMachineTest, TheStoresTidyUpLeavesWhatItHasNoRecordOfAndNamesIt) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Drivers", nullptr));
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 5, 'a'));
  SavedState();
  const fs::path store = directory_ / "files";
  const std::vector<fs::path> old = {fs::directory_iterator(store)->path()};
  const std::map<fs::path, std::vector<uint8_t>> strangers = {{store / "mine.txt", {1}},
                                                              {store / (old[0].filename().string() + ".new"), {2}}};
  for (const auto& [file, bytes] : strangers) WriteHost(file, bytes);

  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 5, 'b'));
  const plat::MachineStateResult saved = plat::SaveKeptMachine();
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_FALSE(fs::exists(old[0])) << "the copy the machine no longer refers to goes";
  for (const auto& [file, bytes] : strangers) {
    EXPECT_EQ(ReadHost(file), bytes) << file;
    EXPECT_NE(saved.notice.find(file.filename().string()), std::string::npos) << saved.notice;
  }
  EXPECT_NE(saved.notice.find("no file of the machine: left as it is"), std::string::npos) << saved.notice;
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), std::string(plat::SandboxFiles::kLargeFileSize + 5, 'b'));
}

// A run that waits for a new folder's lock while the run holding it fails and removes the
// folder it made (lock file and all) makes the folder again and starts its machine there,
// holding the lock of the file the folder now holds.
TEST_F(KeptMachineTest, ARunWaitingForAFolderItsMakerRemovedMakesItAgain) {
  const fs::path lock = plat::KeptMachine::LockFile(directory_);
  fs::create_directories(directory_);
  std::string why;
  std::optional<plat::HostFileLock> maker(plat::HostFileLock::Acquire(lock, why));
  ASSERT_TRUE(maker->Held()) << why;
  ::test::PipeEvent told;
  std::future<plat::MachineStateResult> waiter = std::async(std::launch::async, [&] {
    return plat::KeepMachineIn(directory_, plat::KeptMachineStart::LoadOrNew, [&](long) { told.Set(); });
  });
  EXPECT_TRUE(told.Wait()) << "hung: the run had not said that it waits for the lock";
  fs::remove(lock);
  fs::remove(directory_);
  maker.reset();
  const plat::MachineStateResult started = waiter.get();
  EXPECT_TRUE(started.ok) << started.message;
  EXPECT_TRUE(fs::is_regular_file(lock));
  const int probe = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the run holds the lock of the file the folder holds";
  ::close(probe);
}

// Loading only: a directory that is not there, or keeps no machine, is refused, and
// nothing is made.
TEST_F(KeptMachineTest, LoadingOnlyRefusesADirectoryWithoutAMachineAndMakesNothing) {
  const fs::path missing = directory_ / "no-such-state";
  const fs::path empty = directory_ / "empty";
  fs::create_directories(empty);
  const struct {
    fs::path directory;
    std::string why;
  } cases[] = {{missing, "the folder does not exist"}, {empty, "the folder holds no machine.state"}};
  for (const auto& c : cases) {
    const plat::MachineStateResult result = plat::KeepMachineIn(c.directory, plat::KeptMachineStart::LoadOnly);
    EXPECT_FALSE(result.ok) << c.directory;
    EXPECT_NE(result.message.find("no machine is kept in " + c.directory.string() + ": " + c.why), std::string::npos)
        << result.message;
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(empty));
}

TEST(MachineStateChecksum, IsTheStandardCrc32) {
  const std::string check = "123456789";
  EXPECT_EQ(plat::MachineStateFile::Checksum({reinterpret_cast<const uint8_t*>(check.data()), check.size()}),
            0xCBF43926u);
  EXPECT_EQ(plat::MachineStateFile::Checksum({}), 0u);
}

// A stored file's name is its size and its standard CRC-32 and Adler-32, however its
// bytes come in pieces: the names of every store kept so far depend on these values.
TEST(StoredContentChecksums, AreTheStandardCrc32AndAdler32) {
  const std::string check = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
  for (size_t split = 0; split <= check.size(); ++split) {
    plat::StoredContent content = plat::StoredContent::Empty();
    content.Add({bytes, split});
    content.Add({bytes + split, check.size() - split});
    EXPECT_EQ(content.size, 9u);
    EXPECT_EQ(content.crc32, 0xCBF43926u) << "split at " << split;
    EXPECT_EQ(content.adler32, 0x091E01DEu) << "split at " << split;
  }
  const plat::StoredContent empty = plat::StoredContent::Empty();
  EXPECT_EQ(empty.crc32, 0u);
  EXPECT_EQ(empty.adler32, 1u);
}

TEST_F(KeptMachineTest, EveryDamagedOrMissingByteIsRefused) {
  const std::vector<uint8_t> state = SavedState();
  std::string why;
  ASSERT_TRUE(plat::MachineStateFile::Decode(state, why)) << why;
  for (size_t i = 0; i < state.size(); ++i) {
    std::vector<uint8_t> damaged = state;
    damaged[i] ^= 0x5A;
    EXPECT_FALSE(plat::MachineStateFile::Decode(damaged, why)) << "byte " << i;
    EXPECT_FALSE(why.empty());
    std::vector<uint8_t> cut(state.begin(), state.begin() + i);
    EXPECT_FALSE(plat::MachineStateFile::Decode(cut, why)) << "cut at " << i;
  }
  std::vector<uint8_t> longer = state;
  longer.push_back(0);
  EXPECT_FALSE(plat::MachineStateFile::Decode(longer, why));
}

TEST_F(KeptMachineTest, DamagedStateIsRefusedWithAMessageAndNothingIsLoadedOrLost) {
  std::vector<uint8_t> state = SavedState();
  state[state.size() / 2] ^= 0x01;
  WriteHost(StateFile(), state);

  plat::World::Reset();
  InstallTestDriver();
  AddPrinter(u"Before Load");
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.message.find("damaged"), std::string::npos) << loaded.message;
  EXPECT_NE(loaded.message.find(StateFile().string()), std::string::npos) << loaded.message;

  HANDLE before = Open(u"Before Load", 0);
  EXPECT_NE(before, nullptr) << "the machine stays as it was";
  ClosePrinter(before);
  EXPECT_EQ(ReadFile(u"C:\\Data\\notes.txt"), "<missing>") << "no file of the refused state was taken";
  HANDLE kept = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &kept, nullptr));

  EXPECT_FALSE(plat::SaveKeptMachine().ok) << "a refused directory is not kept";
  EXPECT_EQ(ReadHost(StateFile()), state) << "the damaged state is left for mending";
}

// A state file that is no regular file (a FIFO put in its place) is refused at once: it is
// neither waited on nor read, and it stays where it is. One larger than a state may be (a
// sparse file of gigabytes) is refused by its size, before a byte is read.
TEST_F(KeptMachineTest, AStateThatIsNoRegularFileOrTooLargeIsRefusedWithoutReadingIt) {
  fs::create_directories(directory_);
  ASSERT_EQ(mkfifo(StateFile().c_str(), 0600), 0);
  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.message.find("it cannot be read"), std::string::npos) << loaded.message;
  EXPECT_TRUE(fs::is_fifo(StateFile()));

  fs::remove(StateFile());
  std::ofstream(StateFile()).close();
  const uint64_t huge = uint64_t{3} << 30;
  fs::resize_file(StateFile(), huge);
  const plat::MachineStateResult large = plat::KeepMachineIn(directory_);
  EXPECT_FALSE(large.ok);
  EXPECT_NE(large.message.find("it holds 3221225472 bytes, more than the 256 MiB a machine's state may hold"),
            std::string::npos)
      << large.message;
  EXPECT_EQ(fs::file_size(StateFile()), huge);
}

TEST_F(KeptMachineTest, WellSealedStatesWithImpossibleContentsAreRefused) {
  const std::vector<uint8_t> state = SavedState();
  std::string why;
  const plat::MachineImage good = *plat::MachineStateFile::Decode(state, why);
  struct Case {
    const char* what;
    std::function<void(plat::MachineImage&)> spoil;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"registry cut short", [](plat::MachineImage& i) { i.registry.pop_back(); }, "registry"},
      {"printer on a driver not installed",
       [](plat::MachineImage& i) { i.spooler.printers[0].driverName = u"Gone"; }, "spooler"},
      {"two printers of one name",
       [](plat::MachineImage& i) { i.spooler.printers.push_back(i.spooler.printers[0]); }, "spooler"},
      {"form named like a built-in one", [](plat::MachineImage& i) { i.spooler.forms[0].name = u"a4"; }, "spooler"},
      {"form area outside the form", [](plat::MachineImage& i) { i.spooler.forms[0].imageableArea.right = 200000; },
       "spooler"},
      {"device mode of impossible size", [](plat::MachineImage& i) { i.spooler.printers[0].devMode.resize(100); },
       "spooler"},
      {"file climbing out of the sandbox",
       [](plat::MachineImage& i) { i.files.push_back({u"C/../../escape", false, {1}, {}}); }, "files"},
      {"file in a directory not listed", [](plat::MachineImage& i) { i.files.push_back({u"Q/x", false, {1}, {}}); },
       "files"},
      {"absolute path", [](plat::MachineImage& i) { i.files.push_back({u"/etc", true, {}, {}}); }, "files"},
      {"one path twice", [](plat::MachineImage& i) { i.files.push_back(i.files.back()); }, "files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::MachineImage spoiled = good;
    c.spoil(spoiled);
    EXPECT_FALSE(plat::MachineStateFile::Decode(plat::MachineStateFile::Encode(spoiled), why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST_F(KeptMachineTest, FailedSaveLeavesThePreviousStateWhole) {
  const std::vector<uint8_t> state = SavedState();
  AddPrinter(u"Added Later");
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 1);
  plat::MachineStateResult saved = plat::SaveKeptMachine();
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find("not saved"), std::string::npos) << saved.message;
  EXPECT_EQ(ReadHost(StateFile()), state);
  size_t leftovers = 0;
  for (const auto& entry : fs::directory_iterator(directory_)) {
    leftovers += entry.path() != StateFile() && entry.path() != plat::KeptMachine::LockFile(directory_);
  }
  EXPECT_EQ(leftovers, 0u) << "no half-written file stays beside the state";
}

// A large file (a driver module) is kept once beside the state, not inside it: the state
// stays small, an unchanged module is not copied again, a changed one replaces the old
// copy, and a damaged copy refuses the load before anything is taken.
TEST_F(KeptMachineTest, LargeFilesAreKeptOnceBesideTheState) {
  std::string module(plat::SandboxFiles::kLargeFileSize + 5, '\0');
  for (size_t i = 0; i < module.size(); ++i) module[i] = static_cast<char>(i * 7 + i / 4096);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Drivers", nullptr));
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", module);
  const std::vector<uint8_t> state = SavedState();
  const fs::path store = directory_ / "files";
  auto storedFiles = [&] {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(store)) files.push_back(entry.path());
    return files;
  };
  EXPECT_LT(state.size(), 64u * 1024) << "the module is not inside the state";
  ASSERT_EQ(storedFiles().size(), 1u);
  EXPECT_EQ(fs::file_size(storedFiles()[0]), module.size());

  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  ExpectPopulated();
  EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), module);

  module[12345] ^= 0x01;
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", module);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  const std::vector<fs::path> changed = storedFiles();
  ASSERT_EQ(changed.size(), 1u) << "the old copy is removed";
  EXPECT_EQ(ReadHost(changed[0]), std::vector<uint8_t>(module.begin(), module.end()));

  // A module written in place on the host after the load, with its time of change put back
  // as the load left it, is still read again by the save: what it holds now is kept.
  plat::World::Reset();
  ASSERT_TRUE(plat::KeepMachineIn(directory_).ok);
  const fs::path placed = plat::Current<plat::FileSystem>().SandboxRoot() / "C" / "Drivers" / "Z410UI.DLL";
  const fs::file_time_type placedAt = fs::last_write_time(placed);
  module[777] ^= 0x01;
  WriteHost(placed, std::vector<uint8_t>(module.begin(), module.end()));
  fs::last_write_time(placed, placedAt);
  ASSERT_TRUE(plat::SaveKeptMachine().ok);
  ASSERT_EQ(storedFiles().size(), 1u);
  EXPECT_EQ(ReadHost(storedFiles()[0]), std::vector<uint8_t>(module.begin(), module.end()));

  // A damaged copy, one that grew without end, and what is no file in its place (a FIFO
  // nobody writes, the endless device): each is refused at once, without waiting.
  const fs::path kept = storedFiles()[0];
  std::vector<uint8_t> damaged = ReadHost(kept);
  damaged[99] ^= 0x01;
  const std::function<void()> spoil[] = {
      [&] { WriteHost(kept, damaged); },
      [&] {
        WriteHost(kept, {});
        fs::resize_file(kept, uint64_t{3} << 30);
      },
      [&] { ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0); },
      [&] { fs::create_symlink("/dev/zero", kept); },
  };
  for (const auto& make : spoil) {
    fs::remove(kept);
    make();
    plat::World::Reset();
    plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.message.find("missing or damaged"), std::string::npos) << loaded.message;
    EXPECT_EQ(ReadFile(u"C:\\Drivers\\Z410UI.DLL"), "<missing>") << "nothing of the refused state was taken";
  }
}

// A store that cannot take a large file fails the save with the host's reason, and the
// state before it stays.
TEST_F(KeptMachineTest, AStoreThatCannotTakeAFileSaysWhyAndTheStateStays) {
  const std::vector<uint8_t> state = SavedState();
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Drivers", nullptr));
  WriteFile(u"C:\\Drivers\\Z410UI.DLL", std::string(plat::SandboxFiles::kLargeFileSize + 5, 'm'));
  const fs::path store = directory_ / "files";
  fs::remove_all(store);
  WriteHost(store, {'x'});
  plat::MachineStateResult saved = plat::SaveKeptMachine();
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find(" in " + store.string() + ": "), std::string::npos) << saved.message;
  EXPECT_NE(saved.message.find("Not a directory (ENOTDIR)"), std::string::npos) << saved.message;
  EXPECT_EQ(ReadHost(StateFile()), state);
}

// States written before large files were kept apart (version 1) are still read.
TEST_F(KeptMachineTest, StatesOfTheFirstVersionAreStillRead) {
  std::vector<uint8_t> state = SavedState();
  state[4] = 1;  // the version; the checksum covers only the body
  WriteHost(StateFile(), state);
  plat::World::Reset();
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  ExpectPopulated();
}

}  // namespace
