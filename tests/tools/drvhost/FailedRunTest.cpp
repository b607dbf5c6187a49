// A run of drvhost that fails leaves the kept machine where it was, and its report ends by
// saying that it failed; a run that holds the state removes what a save killed half-way
// left there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DrvhostFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

// The last line of the run's standard output.
std::string LastLine(const std::string& out) {
  const size_t end = out.size() - (out.empty() || out.back() != '\n' ? 0 : 1);
  const size_t start = out.rfind('\n', end - 1);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// A main job whose medium is missing or empty fails before it touches the machine; one that
// fails later (a driver data file the driver cannot load, refused by the install of its
// model) puts the machine it set aside back. Either way the user's machine is where it was, and the last line says the run failed.
TEST_F(DrvhostInstalledTest, AMainJobThatFailsLeavesTheMachineWhereItWas) {
  const fs::path empty = work_ / "empty";
  fs::create_directories(empty);
  const fs::path damaged = work_ / "models with a damaged one";
  fs::create_directories(damaged);
  for (const fs::directory_entry& model : fs::directory_iterator(::test::ModelDir())) {
    if (model.path().extension() == ".gpd") fs::copy_file(model.path(), damaged / model.path().filename());
  }
  std::ofstream(damaged / "z999.gpd") << "not a driver data file";
  // Listed in its folder's catalogue, the data file is refused only once the module loads it.
  ASSERT_TRUE(WriteCatalogue(damaged));
  const std::string kept = ReadAll(state_ / "machine.state");
  const struct {
    std::string medium;
    std::string failure;
  } cases[] = {
      {"--modules " + Quoted((work_ / "no modules").string()), "full run: FAILED: mounting the installation medium"},
      {"--models " + Quoted((work_ / "no models").string()), "full run: FAILED: mounting the installation medium"},
      {"--models " + Quoted(empty.string()), "full run: FAILED: choosing the models"},
      {"--modules " + Quoted(empty.string()), "full run: FAILED: installing the driver"},
      {"--models " + Quoted(damaged.string()), "full run: FAILED: checking the driver data file"},
  };
  for (const auto& c : cases) {
    const HostRun run = Run(c.medium);
    EXPECT_EQ(run.status, 1) << c.medium;
    EXPECT_EQ(LastLine(run.out), c.failure) << c.medium << "\n" << run.out << run.errors;
    EXPECT_EQ(ReadAll(state_ / "machine.state"), kept) << c.medium;
    EXPECT_FALSE(fs::exists(state_ / "former-1")) << c.medium;
    EXPECT_FALSE(fs::exists(state_ / "jobs")) << c.medium << ": what the failed run made is gone";
    const HostRun info = Run("--json info Office");
    ASSERT_EQ(info.status, 0) << c.medium << ": " << info.errors;
    EXPECT_EQ((*Result(info.Json(), "info"))["model"], "z410") << c.medium;
  }
}

// A main job whose every answer was as expected but whose machine cannot be kept (here the
// fresh mark it must replace is a folder that holds something, as a full disk would refuse
// the save) ends with the failure, not with the run's good answers, on its last line. In a
// folder that kept no machine, it removes what it made there (its jobs, pictures, stored
// files and lock) and leaves what the folder held.
TEST_F(DrvhostProcessTest, AMainJobWhoseMachineCannotBeKeptSaysSoOnItsLastLine) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  fs::create_directories(state_ / "machine.fresh" / "in the way");
  std::ofstream(state_ / "notes.txt") << "mine";
  const HostRun run = Run("");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LastLine(run.out), "full run: FAILED: keeping the machine") << run.out << run.errors;
  EXPECT_EQ(run.out.find("every answer as expected"), std::string::npos);
  EXPECT_NE(run.errors.find("machine.fresh cannot be removed"), std::string::npos) << run.errors;
  std::set<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(state_)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"machine.fresh", "notes.txt"}));
  EXPECT_TRUE(fs::exists(state_ / "machine.fresh" / "in the way"));
  EXPECT_EQ(ReadAll(state_ / "notes.txt"), "mine");
}

// A main job in a folder that kept no machine and whose machine cannot be kept removes only
// what it named before it made it: a file the user put into the folder while it worked
// stays, and so does its jobs folder, where the user put a job meanwhile, holding that job
// alone; the report names the folder that stayed.
TEST_F(DrvhostProcessTest, AFailedMainJobLeavesWhatTheUserPutInWhileItWorked) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  fs::create_directories(state_ / "machine.fresh" / "in the way");
  std::ofstream(state_ / "notes.txt") << "mine";
  const pid_t run = Start("", "failing");
  ASSERT_TRUE(WaitForMoment(run, "its jobs folder", [this] { return fs::exists(state_ / "jobs"); }));
  ASSERT_TRUE(WhileTheRunStands(run, [this] {
    std::ofstream(state_ / "meanwhile.txt") << "put in while the run worked";
    std::ofstream(state_ / "jobs" / "mine.prn") << "my job";
  })) << "the run ended before the user put anything in";
  const HostRun ended = Finish(run);
  ASSERT_TRUE(WIFEXITED(ended.status)) << ended.status;
  EXPECT_EQ(WEXITSTATUS(ended.status), 1) << ended.out << ended.errors;
  EXPECT_EQ(LastLine(ended.out), "full run: FAILED: keeping the machine") << ended.out << ended.errors;
  EXPECT_NE(ended.out.find("jobs stayed in " + state_.string() + ", since what the run did not make is there"),
            std::string::npos)
      << ended.out;
  EXPECT_EQ(Entries(state_), (std::set<std::string>{"jobs", "machine.fresh", "meanwhile.txt", "notes.txt"}));
  EXPECT_EQ(Entries(state_ / "jobs"), std::set<std::string>{"mine.prn"});
  EXPECT_EQ(ReadAll(state_ / "jobs" / "mine.prn"), "my job");
  EXPECT_EQ(ReadAll(state_ / "meanwhile.txt"), "put in while the run worked");
  EXPECT_EQ(ReadAll(state_ / "notes.txt"), "mine");
}

// A run that fails where no folder was (a damaged driver data file, refused by the install)
// removes the state folder it made, and the folders it made to hold it; folders that were
// there stay as they were.
TEST_F(DrvhostProcessTest, ARunThatFailsRemovesTheStateFolderItMade) {
  const fs::path damaged = work_ / "models with a damaged one";
  fs::create_directories(damaged);
  for (const fs::directory_entry& model : fs::directory_iterator(::test::ModelDir())) {
    if (model.path().extension() == ".gpd") fs::copy_file(model.path(), damaged / model.path().filename());
  }
  fs::resize_file(damaged / "z410c.gpd", 2000);
  // Listed in its folder's catalogue, the data file is refused only once the module loads it.
  ASSERT_TRUE(WriteCatalogue(damaged));
  const fs::path there = work_ / "there";
  fs::create_directories(there);
  std::ofstream(there / "notes.txt") << "mine";
  for (const fs::path& state : {there / "new" / "folders" / "state", there / "made" / ".." / "beside"}) {
    state_ = state;
    for (const std::string command : {"", "install --model z410c --name Second"}) {
      const std::string what = state.string() + ": " + command;
      const HostRun run = Run("--models " + Quoted(damaged.string()) + " " + command);
      EXPECT_EQ(run.status, 1) << what << "\n" << run.out << run.errors;
      EXPECT_NE(run.errors.find("checking the driver data file"), std::string::npos) << what << ": " << run.errors;
      std::set<std::string> left;
      for (const fs::directory_entry& entry : fs::directory_iterator(there)) left.insert(entry.path().filename().string());
      EXPECT_EQ(left, std::set<std::string>{"notes.txt"}) << what;
      EXPECT_EQ(ReadAll(there / "notes.txt"), "mine") << what;
    }
  }
}

// A disk that fills: a tmpfs of its own, smaller than the driver module, mounted in a mount
// namespace that goes with the run.
class FullDiskTest : public DrvhostProcessTest {
 protected:
  void SetUp() override {
    DrvhostProcessTest::SetUp();
    if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
    disk_ = work_ / "disk";
    fs::create_directories(disk_);
    if (std::system(("unshare -m sh -c " + Quoted("mount -t tmpfs -o size=64k z410-test " + Quoted(disk_.string())) +
                     " 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "no disk can be mounted here (a mount namespace needs the right to mount)";
    }
  }

  // Runs drvhost on the full disk with `environment` (assignments such as TMPDIR=...) and
  // `state`; what the disk holds after the run is listed into `listing`, one path a line.
  HostRun RunOnFullDisk(const std::string& environment, const fs::path& state, const std::string& arguments) const {
    const uintmax_t module = fs::file_size(fs::path(::test::ModuleDir()) / "Z410UI.DLL");
    const std::string run = "env " + environment + " " + Quoted(::test::DrvhostProgram()) + " --state " +
                            Quoted(state.string()) + " " + arguments + " >" + Quoted((work_ / "out.txt").string()) +
                            " 2>" + Quoted((work_ / "errors.txt").string());
    const std::string inside = "mount -t tmpfs -o size=" + std::to_string(module / 2048) + "k z410-test " +
                               Quoted(disk_.string()) + " || exit 99; " + run + "; status=$?; find " +
                               Quoted(disk_.string()) + " -mindepth 1 >" + Quoted((work_ / "listing.txt").string()) +
                               "; exit $status";
    const int status = std::system(("unshare -m sh -c " + Quoted(inside)).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(work_ / "out.txt"), ReadAll(work_ / "errors.txt")};
  }

  fs::path disk_;
};

// An install whose temporary folder (the machine's files) or state folder (the kept
// modules) lies on a full disk fails naming the host folder and the reason, never a Windows
// error number or path, and leaves no state folder and nothing on the disk.
TEST_F(FullDiskTest, AFullDiskIsToldWithItsHostFolderAndNothingIsLeft) {
  const struct {
    std::string name;
    std::string environment;
    fs::path state;
    std::string why;
  } cases[] = {
      {"a full temporary folder", "TMPDIR=" + Quoted(disk_.string()), state_, "the disk that holds " + disk_.string()},
      {"a full state folder", "", disk_ / "state", "in " + (disk_ / "state" / "files").string() + ": the disk is full"},
  };
  for (const auto& c : cases) {
    const HostRun run = RunOnFullDisk(c.environment, c.state, "install --model z410 --name Office");
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out << run.errors;
    EXPECT_NE(run.errors.find(c.why), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_NE(run.errors.find("(ENOSPC)"), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_EQ(run.errors.find("last error"), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_EQ(run.errors.find(":\\"), std::string::npos) << c.name << ": no Windows path: " << run.errors;
    EXPECT_EQ(ReadAll(work_ / "listing.txt"), "") << c.name;
    EXPECT_FALSE(fs::exists(state_)) << c.name;
  }
}

// A save killed before it renamed its new state over the old leaves the new bytes beside
// it, and the lock's note naming them; the next run that holds the state removes them and
// keeps the machine as it was. A copy of the state the user keeps under such a name stays.
TEST_F(DrvhostInstalledTest, ARunRemovesWhatAKilledSaveLeftAndNoCopyOfTheUsers) {
  const std::string kept = ReadAll(state_ / "machine.state");
  const std::vector<fs::path> leftovers = {state_ / "machine.state.new-Qx3b9Z", state_ / "machine.state.new-0aZ7yy"};
  for (const fs::path& leftover : leftovers) std::ofstream(leftover) << kept.substr(0, kept.size() / 2);
  std::ofstream(state_ / "machine.lock") << "4242\nmaking machine.state.new-Qx3b9Z\nmaking machine.state.new-0aZ7yy\n";
  const fs::path backup = state_ / "machine.state.new-backup";
  fs::copy_file(state_ / "machine.state", backup);

  const HostRun run = Run("printers");
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
  EXPECT_EQ(ReadAll(backup), kept);
}

// A lock note that names files of the user's beside the state (a copy of the state kept as
// machine.state.new-mybackup, an empty machine.state.new-a: a save names its temporary with
// six letters or digits alone): both stay, byte for byte, and the run names each and why.
TEST_F(DrvhostInstalledTest, ALockNoteNamingTheUsersFilesLeavesThemAndSaysSo) {
  const std::string kept = ReadAll(state_ / "machine.state");
  const fs::path backup = state_ / "machine.state.new-mybackup";
  fs::copy_file(state_ / "machine.state", backup);
  const fs::path empty = state_ / "machine.state.new-a";
  std::ofstream(empty).flush();
  std::ofstream(state_ / "machine.lock") << "4242\nmaking machine.state.new-mybackup\nmaking machine.state.new-a\n";

  const HostRun run = Run("printers");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadAll(backup), kept);
  EXPECT_TRUE(fs::exists(empty));
  for (const fs::path& file : {backup, empty}) {
    EXPECT_NE(run.errors.find("drvhost: " + file.string() +
                              ", which the lock's note of a run that was killed names, was kept: its name is not one "
                              "a save gives its temporary"),
              std::string::npos)
        << run.errors;
  }
}

}  // namespace
