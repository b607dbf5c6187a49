// A run of drvhost ended by a signal leaves nothing but the machine's last completed save: its
// world folder goes, a machine its fresh start set aside goes back, and it ends with the
// signal's status. A later run removes the world folders of runs killed outright, never a
// live run's; a run that waits for another run's hold on the state says so once, and for whom.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DrvhostFixture.h"
#include "platform/files/HostFileLock.h"
#include "platform/files/RunFolder.h"
#include "support/HeldFifoReader.h"
#include "support/ProgramProcess.h"
#include "support/WatchedProgram.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

std::set<std::string> WorldFolders(const fs::path& base) {
  std::set<std::string> worlds;
  for (const std::string& name : Entries(base)) {
    if (name.rfind("z410-world-", 0) == 0) worlds.insert(name);
  }
  return worlds;
}

class InterruptedRunTest : public DrvhostInstalledTest {
 protected:
  void SetUp() override {
    DrvhostInstalledTest::SetUp();
    temporary_ = work_ / "tmp";
    fs::create_directories(temporary_);
  }
  std::string OwnTemporaryFolder() const { return "TMPDIR=" + Quoted(temporary_.string()); }

  // drvhost on the test's state with these arguments, started as a shell starts it, with
  // the temporary folder of its own and the signals `ignored` ignored.
  ::test::ProgramProcess::Start Drvhost(const std::vector<std::string>& arguments, std::vector<int> ignored = {}) const {
    std::vector<std::string> words{::test::DrvhostProgram(), "--state", state_.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return {words, work_ / "signalled-out.txt", work_ / "signalled-errors.txt", {"TMPDIR=" + temporary_.string()},
            std::move(ignored)};
  }

  fs::path temporary_;
};

// Each signal, while a main job has its machine set aside, and while a print, a sheet and an
// install work.
TEST_F(InterruptedRunTest, AnInterruptedRunLeavesNothingButTheLastCompletedSave) {
  const std::string kept = ReadAll(state_ / "machine.state");
  const std::set<std::string> entries = Entries(state_);
  const auto appears = [](fs::path path) { return [path] { return fs::exists(path); }; };
  const auto worldMade = [this] { return !WorldFolders(temporary_).empty(); };
  const struct {
    int signal;
    std::string arguments;
    std::function<bool()> moment;
    std::string when;
  } cases[] = {
      {SIGTERM, "", appears(state_ / "former-1"), "a main job whose machine was set aside"},
      {SIGINT, "print Office --pages 400 --out " + Quoted((work_ / "job.pxl").string()), worldMade, "a print"},
      {SIGHUP, "sheet Office --png " + Quoted((work_ / "pictures").string()), worldMade, "a sheet"},
      {SIGINT, "install --model z410c --name Second", worldMade, "an install"},
  };
  for (const auto& c : cases) {
    const pid_t run = Start(c.arguments, "interrupted", OwnTemporaryFolder());
    ASSERT_TRUE(WaitForMoment(run, c.when, c.moment));
    ASSERT_EQ(::kill(run, c.signal), 0);
    const HostRun ended = Finish(run);
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << c.when << ": " << ended.status << "\n" << ended.out << ended.errors;
    EXPECT_EQ(WTERMSIG(ended.status), c.signal) << c.when;
    EXPECT_EQ(WorldFolders(temporary_), std::set<std::string>()) << c.when;
    if (c.arguments.rfind("install", 0) != 0) {
      EXPECT_EQ(ReadAll(state_ / "machine.state"), kept) << c.when;
      EXPECT_EQ(Entries(state_), entries) << c.when;
    } else {
      // An install may complete its save before the signal is handled: then it is kept whole.
      const HostRun printers = Run("--json printers");
      EXPECT_EQ(printers.status, 0) << c.when << ": " << printers.errors;
      EXPECT_NE(printers.out.find("\"Office\""), std::string::npos) << c.when << ": " << printers.out;
    }
    const std::set<std::string> after = Entries(state_);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& name) {
      return name.rfind("machine.state.new-", 0) == 0;
    })) << c.when;
  }
}

// Whether the journal of a main job's start in the state folder names a job's temporary
// (make jobs/NAME.new-XXXXXX for NAME), as it does before the job writes its first job into
// the jobs folder.
bool JournalNamesATemporary(const fs::path& state) {
  return ReadAll(state / "machine.set-aside").find("\nmake jobs/") != std::string::npos;
}

// A main job interrupted while its machine is set aside and its jobs are being written puts
// the machine back and removes what it made, but a job the user put into its jobs folder
// while it worked, and a file put beside the machine: those stay, the folder too.
TEST_F(InterruptedRunTest, AnInterruptedMainJobLeavesWhatTheUserPutInWhileItWorked) {
  const std::string kept = ReadAll(state_ / "machine.state");
  std::set<std::string> entries = Entries(state_);
  const pid_t run = Start("", "interrupted", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "the journal naming a job", [this] { return JournalNamesATemporary(state_); }));
  ASSERT_TRUE(WhileTheRunStands(run, [&] {
    std::ofstream(state_ / "meanwhile.txt") << "put in while the run worked";
    std::ofstream(state_ / "jobs" / "mine.prn") << "my job";
    ASSERT_EQ(::kill(run, SIGTERM), 0);
  })) << "the run ended before the user put anything in";
  const HostRun ended = Finish(run);
  ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status << "\n" << ended.out << ended.errors;
  EXPECT_EQ(WTERMSIG(ended.status), SIGTERM);
  entries.insert({"jobs", "meanwhile.txt"});
  EXPECT_EQ(Entries(state_), entries);
  EXPECT_EQ(Entries(state_ / "jobs"), std::set<std::string>{"mine.prn"});
  EXPECT_EQ(ReadAll(state_ / "jobs" / "mine.prn"), "my job");
  EXPECT_EQ(ReadAll(state_ / "meanwhile.txt"), "put in while the run worked");
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
}

// A main job killed outright while its machine is set aside and its jobs are being written
// cannot put it back: the next run does, and finds the machine the killed run found, the
// user's files beside it, and a file the user put into the folder, and one into the jobs
// folder the killed run made, after the kill; the killed run's jobs are gone.
TEST_F(InterruptedRunTest, TheNextRunPutsBackTheMachineOfAMainJobKilledOutright) {
  for (int file = 1; file <= 20; ++file) std::ofstream(state_ / ("u" + std::to_string(file) + ".txt")) << file;
  const std::string kept = ReadAll(state_ / "machine.state");
  std::set<std::string> entries = Entries(state_);
  const pid_t run = Start("", "killed", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "the machine set aside and the journal naming a job", [this] {
    return fs::exists(state_ / "former-1" / "machine.state") && JournalNamesATemporary(state_);
  }));
  ASSERT_EQ(::kill(run, SIGKILL), 0);
  (void)Finish(run);
  std::ofstream(state_ / "new.txt") << "put in after the kill";
  std::ofstream(state_ / "jobs" / "mine.prn") << "my job";
  entries.insert({"new.txt", "jobs"});

  const HostRun printers = Run("--json printers");
  EXPECT_EQ(printers.status, 0) << printers.errors;
  EXPECT_NE(printers.out.find("\"Office\""), std::string::npos) << printers.out;
  EXPECT_NE(printers.out.find("was put back"), std::string::npos) << printers.out;
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
  EXPECT_EQ(Entries(state_), entries);
  EXPECT_EQ(Entries(state_ / "jobs"), std::set<std::string>{"mine.prn"});
  EXPECT_EQ(ReadAll(state_ / "new.txt"), "put in after the kill");
  EXPECT_EQ(ReadAll(state_ / "u17.txt"), "17");
}

// A first main job, in a folder that keeps no machine but the user's files, killed outright
// while it writes its jobs, leaves a journal of what it made: the next run removes that, and
// nothing else (a job the user put into the jobs folder after the kill, a file beside it),
// then says that no machine is kept there. Its lock file is all the killed run leaves.
TEST_F(InterruptedRunTest, TheNextRunRemovesWhatAFirstMainJobKilledOutrightMade) {
  fs::remove_all(state_);
  fs::create_directories(state_);
  std::ofstream(state_ / "notes.txt") << "mine";
  const pid_t run = Start("", "killed", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "the journal naming a job", [this] { return JournalNamesATemporary(state_); }));
  ASSERT_EQ(::kill(run, SIGKILL), 0);
  (void)Finish(run);
  std::ofstream(state_ / "new.txt") << "put in after the kill";
  std::ofstream(state_ / "jobs" / "mine.prn") << "my job";

  const HostRun printers = Run("printers");
  EXPECT_EQ(printers.status, 1) << printers.out << printers.errors;
  EXPECT_NE(printers.errors.find("the folder holds no machine.state"), std::string::npos) << printers.errors;
  EXPECT_NE(printers.errors.find("what a run that was killed made in " + state_.string() +
                                 " before it kept a machine was removed"),
            std::string::npos)
      << printers.errors;
  EXPECT_EQ(Entries(state_), (std::set<std::string>{"jobs", "machine.lock", "new.txt", "notes.txt"}));
  EXPECT_EQ(Entries(state_ / "jobs"), std::set<std::string>{"mine.prn"});
  EXPECT_EQ(ReadAll(state_ / "notes.txt"), "mine");
}

// A main job killed outright, or interrupted, while its start's journal names its store: a
// file the user put into the store meanwhile stays byte for byte, the machine comes back
// around it, and after a kill the next run names it.
TEST_F(InterruptedRunTest, AFileTheUserPutIntoTheStoreWhileAMainJobWorkedStays) {
  std::set<std::string> store = Entries(state_ / "files");
  store.insert("report.txt");
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    const pid_t run = Start("", "killed", OwnTemporaryFolder());
    ASSERT_TRUE(WaitForMoment(run, "the journal naming the store", [this] {
      return ReadAll(state_ / "machine.set-aside").find("\nmake files\n") != std::string::npos;
    }));
    ASSERT_TRUE(WhileTheRunStands(run, [&] {
      ASSERT_TRUE(fs::exists(state_ / "machine.set-aside")) << "the run kept its machine before the user acted";
      fs::create_directories(state_ / "files");
      std::ofstream(state_ / "files" / "report.txt") << "my report";
      ASSERT_EQ(::kill(run, signal), 0);
    }));
    (void)Finish(run);

    const HostRun printers = Run("--json printers");
    EXPECT_EQ(printers.status, 0) << printers.errors;
    EXPECT_NE(printers.out.find("\"Office\""), std::string::npos) << printers.out;
    if (signal == SIGKILL) {
      EXPECT_NE(printers.out.find("was put back; files stayed in " + state_.string() +
                                  ", since what the run did not make is there (files/report.txt)"),
                std::string::npos)
          << printers.out;
    }
    EXPECT_EQ(ReadAll(state_ / "files" / "report.txt"), "my report");
    EXPECT_EQ(Entries(state_ / "files"), store);
    EXPECT_FALSE(fs::exists(state_ / "former-1"));
    fs::remove(state_ / "files" / "report.txt");
  }
}

// A main job over a machine a main job left unchanged keeps no journal: the folders of its
// outputs it made (pictures/, jobs/) go all the same when a signal ends it while they are
// still empty.
TEST_F(InterruptedRunTest, AnInterruptedMainJobRemovesTheEmptyOutputFoldersItMade) {
  const HostRun first = Finish(Start("", "first", OwnTemporaryFolder()));
  ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.status << "\n" << first.errors;
  fs::remove_all(state_ / "pictures");
  fs::remove_all(state_ / "jobs");
  const std::set<std::string> entries = Entries(state_);
  const pid_t run = Start("", "interrupted", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "the pictures folder", [this] { return fs::exists(state_ / "pictures"); }));
  ASSERT_EQ(::kill(run, SIGHUP), 0);
  const HostRun ended = Finish(run);
  ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status << "\n" << ended.errors;
  EXPECT_EQ(WTERMSIG(ended.status), SIGHUP);
  EXPECT_EQ(Entries(state_), entries) << "a folder the run made stayed";
  EXPECT_EQ(WorldFolders(temporary_), std::set<std::string>());
}

// A state folder copied while a main job killed outright had its journal there keeps no
// machine, and a journal that no run may take, so `install` and the full run refuse to start
// there: the message gives the remedy that works instead of sending the user to them, and
// following it brings the machine back.
TEST_F(InterruptedRunTest, ACopyOfAStateWithAKilledMainJobsJournalSaysWhatWorks) {
  const pid_t run = Start("", "killed", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "the journal naming a job", [this] { return JournalNamesATemporary(state_); }));
  ASSERT_EQ(::kill(run, SIGKILL), 0);
  (void)Finish(run);
  const fs::path original = work_ / "original";
  fs::rename(state_, original);
  fs::copy(original, state_, fs::copy_options::recursive);

  const HostRun printers = Run("printers");
  EXPECT_EQ(printers.status, 1) << printers.out;
  const fs::path former = state_ / "former-1";
  EXPECT_NE(printers.errors.find("where `--state " + former.string() + "` works on it"), std::string::npos)
      << printers.errors;
  EXPECT_EQ(printers.errors.find("`install` or the full run (no command) starts one there"), std::string::npos)
      << printers.errors;

  // The remedy: what the journal names as made goes, the machine's entries come back.
  std::ifstream journal(state_ / "machine.set-aside");
  for (std::string line; std::getline(journal, line);) {
    if (line.rfind("make ", 0) == 0) fs::remove_all(state_ / line.substr(5, line.find(' ', 5) - 5));
  }
  for (const std::string& name : Entries(former)) fs::rename(former / name, state_ / name);
  fs::remove(former);
  fs::remove(state_ / "machine.set-aside");
  const HostRun back = Run("printers");
  EXPECT_EQ(back.status, 0) << back.errors;
  EXPECT_NE(back.out.find("Office"), std::string::npos) << back.out;
}

// Every file and folder below a folder (but the lock), with a file's bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == "machine.lock") continue;
    tree[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "" : ReadAll(entry.path());
  }
  return tree;
}

// A journal written into the state folder by hand, or restored with a backup of it, that
// names the user's files or the live machine: the next run leaves it, and everything it
// names, as it is, names it, and loads the machine; a main job refuses to start.
TEST_F(InterruptedRunTest, AJournalThatIsNotTheStateFoldersTouchesNothing) {
  fs::create_directories(state_ / "mydir");
  std::ofstream(state_ / "mydir" / "a.txt") << "a";
  fs::create_directories(state_ / "jobs");
  std::ofstream(state_ / "jobs" / "user-job.prn") << "job";
  fs::create_directories(state_ / "former-1");
  std::ofstream(state_ / "former-1" / "mine2.txt") << "two";
  const std::string older = "z410 set-aside journal 1\n";
  for (const std::string& journal : {older + "make mydir/a.txt\n", older + "make jobs/user-job.prn\n",
                                     older + "folder former-1\nmove mine2.txt\n",
                                     older + "make files\nmake machine.state\n",
                                     std::string("z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 1 2\nmake files\n")}) {
    SCOPED_TRACE(journal);
    std::ofstream(state_ / "machine.set-aside") << journal;
    const std::map<std::string, std::string> before = Tree(state_);
    const HostRun printers = Run("--json printers");
    EXPECT_EQ(printers.status, 0) << printers.errors;
    EXPECT_NE(printers.out.find("\"Office\""), std::string::npos) << printers.out;
    EXPECT_NE(printers.out.find((state_ / "machine.set-aside").string() + " is no journal this run may take"),
              std::string::npos)
        << printers.out;
    EXPECT_EQ(Tree(state_), before);
  }
  const std::map<std::string, std::string> before = Tree(state_);
  const HostRun mainJob = Run("");
  EXPECT_EQ(mainJob.status, 1) << mainJob.out;
  EXPECT_NE(mainJob.errors.find((state_ / "machine.set-aside").string() + " is in the way"), std::string::npos)
      << mainJob.errors;
  EXPECT_EQ(Tree(state_), before);
}

// A world folder or a work folder (Ghostscript's) that a run made and marked, and whose owner
// no longer holds its lock (a run killed outright), is removed by the next run; a live run's
// folder, a user's folder named like a run's, and anything else in the temporary folder,
// stays.
TEST_F(InterruptedRunTest, ARunRemovesTheFoldersOfEndedRunsOnly) {
  const fs::path dead[] = {plat::RunFolder(temporary_, plat::RunFolder::kWorldKind).Path(),
                           plat::RunFolder(temporary_, "z410-work-pictures-").Path()};
  const fs::path live[] = {temporary_ / "z410-world-Live01", temporary_ / "z410-work-pictures-Live02"};
  const fs::path others[] = {temporary_ / "z410-worlds-notes", temporary_ / "other-world",
                             temporary_ / "z410-world-mine", temporary_ / "z410-work-pictures-mine"};
  // A world's files lie in its root folder, "machine".
  const fs::path file = fs::path("machine") / "C" / "WINDOWS" / "file.txt";
  for (const fs::path& folder : {dead[0], dead[1], live[0], live[1], others[0], others[1], others[2], others[3]}) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << "left";
  }
  std::vector<int> held;
  for (const fs::path& folder : live) {
    held.push_back(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(held.back(), 0);
    ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
  }

  const HostRun run = Finish(Start("printers", "sweeping", OwnTemporaryFolder()));
  for (const int descriptor : held) ::close(descriptor);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
  for (const fs::path& folder : dead) EXPECT_FALSE(fs::exists(folder)) << folder;
  for (const fs::path& folder : live) EXPECT_TRUE(fs::exists(folder / file)) << folder;
  for (const fs::path& folder : others) EXPECT_TRUE(fs::exists(folder / file)) << folder;
}

// What the user put into a world folder a killed run left (a file at its top), or a killed
// run's world folder the user renamed, stays: the next run removes only the world's own
// entries and its mark from the first, nothing from the second, and names both on standard
// error with why.
TEST_F(InterruptedRunTest, WhatTheUserPutIntoAKilledRunsWorldFolderStaysAndIsNamed) {
  const auto killed = [this] {
    const fs::path folder = plat::RunFolder(temporary_, plat::RunFolder::kWorldKind).Path();
    fs::create_directories(folder / "machine" / "C" / "WINDOWS");
    return folder;
  };
  const fs::path written = killed();
  std::ofstream(written / "notes.txt") << "the user's";
  const fs::path renamed = temporary_ / "z410-world-keep";
  fs::rename(killed(), renamed);

  const HostRun run = Finish(Start("printers", "sweeping", OwnTemporaryFolder()));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
  EXPECT_EQ(Entries(written), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(ReadAll(written / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::exists(renamed / "machine" / "C" / "WINDOWS"));
  EXPECT_TRUE(fs::exists(renamed / plat::RunFolder::kMarkName));
  EXPECT_NE(run.errors.find("drvhost: " + written.string() +
                            ", the folder of a run that ended, was kept with what the run did not make there "
                            "(notes.txt); the run's own files in it were removed\n"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("drvhost: " + renamed.string() +
                            ", the folder of a run that ended, was kept: its name is not one a run gives its folder"),
            std::string::npos)
      << run.errors;
}

// A signal that comes while a run removes its world folder at its end waits for that
// removal: the folder is renamed away first, so the signal's own removal would find nothing
// by its name, and a process ended then leaves the renamed folder half removed. The run's
// world holds many files (put there by the test) so that its removal takes a while.
TEST_F(InterruptedRunTest, ASignalDuringTheRemovalOfTheWorldFolderWaitsForIt) {
  constexpr int kFiles = 20000;
  const pid_t run =
      Start("print Office --pages 1000 --out " + Quoted((work_ / "job.pxl").string()), "removing", OwnTemporaryFolder());
  ASSERT_TRUE(WaitForMoment(run, "its world folder", [this] { return !WorldFolders(temporary_).empty(); }));
  const fs::path filler = temporary_ / *WorldFolders(temporary_).begin() / "filler";
  std::error_code error;
  fs::create_directory(filler, error);
  // Until the run begins to remove its folder, at the latest.
  for (int file = 0; file < kFiles && std::ofstream(filler / std::to_string(file)); ++file) {
  }
  const auto removing = [this] {
    const std::set<std::string> worlds = WorldFolders(temporary_);
    return std::any_of(worlds.begin(), worlds.end(),
                       [](const std::string& name) { return name.find(".removing-") != std::string::npos; });
  };
  // Looked for without a pause: the removal is over soon.
  const auto deadline = std::chrono::steady_clock::now() + ::test::HangGuard();
  while (!removing() && !::test::HasEnded(run) && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_TRUE(removing()) << (::test::HasEnded(run) ? "the run ended before its removal was seen"
                                                    : "hung: the run had not begun its removal after " +
                                                          ::test::HangGuardText());
  ASSERT_EQ(::kill(run, SIGTERM), 0);
  const HostRun finished = Finish(run);
  EXPECT_TRUE(WIFSIGNALED(finished.status) || (WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0))
      << finished.status << "\n" << finished.errors;
  EXPECT_EQ(WorldFolders(temporary_), std::set<std::string>());
}

// A signal the run's starter had ignored (nohup, trap '' INT, a background command of a
// script) stays ignored: sent while the run writes its job into a FIFO, it ends nothing, and
// the run ends with 0 once the whole job is read, its world folder gone.
TEST_F(InterruptedRunTest, ASignalIgnoredWhenTheRunStartsStaysIgnored) {
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path job = work_ / ("job-" + std::to_string(signal) + ".pxl");
    ASSERT_EQ(::mkfifo(job.c_str(), 0600), 0);
    ::test::HeldFifoReader reader(job);
    ::test::ProgramProcess run(Drvhost({"print", "Office", "--out", job.string()}, {signal}));
    ASSERT_TRUE(reader.WaitForTheFirstBytes()) << ReadAll(work_ / "signalled-errors.txt");
    ASSERT_EQ(::kill(run.Pid(), signal), 0);
    const std::string bytes = reader.ReadToTheEnd();
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                                << ReadAll(work_ / "signalled-errors.txt");
    EXPECT_NE(ReadAll(work_ / "signalled-out.txt").find("bytes: " + std::to_string(bytes.size()) + "\n"), std::string::npos)
        << "the job read is not the job the run reports\n"
        << ReadAll(work_ / "signalled-out.txt");
    EXPECT_EQ(WorldFolders(temporary_), std::set<std::string>());
  }
}

// A signal that comes at once, while the run is still starting (before its main could do
// anything), is not lost: each run ends by its signal, and leaves nothing.
TEST_F(InterruptedRunTest, ASignalAtTheVeryStartEndsTheRunAndLeavesNothing) {
  const std::string kept = ReadAll(state_ / "machine.state");
  const std::set<std::string> entries = Entries(state_);
  const fs::path job = work_ / "job.pxl";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGINT}) {
    ::test::ProgramProcess run(Drvhost({"print", "Office", "--out", job.string()}));
    ASSERT_EQ(::kill(run.Pid(), signal), 0);
    const int status = run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << strsignal(signal) << ": " << status << "\n" << ReadAll(work_ / "signalled-errors.txt");
  }
  for (const std::string& name : Entries(work_)) EXPECT_NE(name.rfind("job.pxl", 0), 0u) << "nor its temporary: " << name;
  EXPECT_EQ(WorldFolders(temporary_), std::set<std::string>());
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
  EXPECT_EQ(Entries(state_), entries);
}

// A run that finds the state held by another run says once on standard error that it waits,
// and for which process, then does its work once the other run is done.
TEST_F(InterruptedRunTest, ARunThatWaitsForTheStateSaysSoOnceAndForWhom) {
  std::string why;
  plat::HostFileLock other = plat::HostFileLock::Acquire(state_ / "machine.lock", why);
  ASSERT_TRUE(other.Held()) << why;
  ::test::WatchedProgram run(Drvhost({"printers"}));
  ASSERT_TRUE(run.WaitFor("waiting")) << run.Said();
  other = plat::HostFileLock();
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << run.Said();
  EXPECT_EQ(run.Said(), "drvhost: waiting for the state directory " + state_.string() + ", which another run (process " +
                            std::to_string(::getpid()) + ") holds\n");
  const std::string out = ReadAll(work_ / "signalled-out.txt");
  EXPECT_NE(out.find("Office"), std::string::npos) << out;
}

}  // namespace
