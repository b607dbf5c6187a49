#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/RunFolder.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::RunFolder;

// A folder a run made and left when it ended, with a file of its work inside.
fs::path EndedRunFolder(const fs::path& base, std::string_view kind) {
  const RunFolder held(base, kind);
  std::ofstream(held.Path() / "work.txt") << "the run's";
  return held.Path();
}

// A run's sweep removes the folders that ended runs made and marked, and nothing else in the
// temporary folder: not a live run's, nor a user's folder named like a run's (empty, with
// files, or with a copy of a run's mark), nor what a link of that name leads to.
TEST(RunFolder, TheSweepRemovesOnlyFoldersThatEndedRunsMarked) {
  const fs::path base = ::test::FreshTestFolder("run-folder");
  const fs::path elsewhere = ::test::FreshTestFolder("run-folder-elsewhere");
  const fs::path endedWorld = EndedRunFolder(base, RunFolder::kWorldKind);
  const fs::path endedWork = EndedRunFolder(base, std::string(RunFolder::kWorkKind) + "pictures-");
  // What an interrupted run's removal leaves when the process ends before it is done.
  const fs::path interrupted = EndedRunFolder(base, RunFolder::kWorldKind);
  const fs::path removing = interrupted.string() + ".removing-123";
  fs::rename(interrupted, removing);
  const RunFolder live(base, RunFolder::kWorldKind);

  const fs::path mine = base / "z410-world-mine";
  fs::create_directories(mine / "C");
  std::ofstream(mine / "C" / "notes.txt") << "the user's";
  const fs::path emptyMine = base / "z410-work-mine";
  fs::create_directory(emptyMine);
  const fs::path copy = base / "z410-world-copy";
  fs::copy(EndedRunFolder(elsewhere, RunFolder::kWorldKind), copy, fs::copy_options::recursive);
  const fs::path fifoMark = base / "z410-world-fifo-mark";
  fs::create_directory(fifoMark);
  ASSERT_EQ(::mkfifo((fifoMark / RunFolder::kMarkName).c_str(), 0600), 0);
  const fs::path linkTarget = EndedRunFolder(elsewhere, RunFolder::kWorldKind);
  fs::create_directory_symlink(linkTarget, base / "z410-world-link");
  std::ofstream(base / "z410-world-file") << "a file";
  // An ended run of another user's stays: only that user's runs remove it (its owner may
  // change what it holds under the removal). Root alone can give a folder away.
  const fs::path othersEnded = EndedRunFolder(base, RunFolder::kWorldKind);
  const struct passwd* nobody = ::getpwnam("nobody");
  const bool givenAway = ::geteuid() == 0 && nobody != nullptr && ::chown(othersEnded.c_str(), nobody->pw_uid, -1) == 0;

  const RunFolder::Sweep sweep =
      RunFolder::RemoveThoseOfEndedRuns(base, [](std::string_view, std::string_view) { return true; });
  EXPECT_EQ(sweep.removed, givenAway ? 3 : 4);
  EXPECT_TRUE(sweep.kept.empty());
  EXPECT_EQ(fs::exists(othersEnded / "work.txt"), givenAway);
  for (const fs::path& gone : {endedWorld, endedWork, removing}) EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_TRUE(fs::exists(live.Path() / RunFolder::kMarkName));
  EXPECT_TRUE(fs::exists(mine / "C" / "notes.txt"));
  EXPECT_TRUE(fs::exists(emptyMine));
  EXPECT_TRUE(fs::exists(copy / "work.txt"));
  EXPECT_TRUE(fs::exists(fifoMark / RunFolder::kMarkName));
  EXPECT_TRUE(fs::is_symlink(base / "z410-world-link"));
  EXPECT_TRUE(fs::exists(linkTarget / "work.txt"));
  EXPECT_TRUE(fs::exists(base / "z410-world-file"));
  fs::remove_all(base);
  fs::remove_all(elsewhere);
}

// The mark is the folder's device and inode, and nothing else counts as it: another
// folder's mark, a mark cut short or grown by a byte.
TEST(RunFolder, AMarkNamesItsOwnFolderOnly) {
  const fs::path base = ::test::FreshTestFolder("run-folder-mark");
  const RunFolder one(base, RunFolder::kWorldKind);
  const RunFolder other(base, RunFolder::kWorldKind);
  struct stat status {};
  ASSERT_EQ(::fstat(one.LockDescriptor(), &status), 0);
  const std::string mark =
      "z410 run folder " + std::to_string(status.st_dev) + " " + std::to_string(status.st_ino) + "\n";
  const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  std::ifstream in(one.Path() / RunFolder::kMarkName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), mark);
  EXPECT_TRUE(RunFolder::IsMarkOf(bytes(mark), one.LockDescriptor()));
  EXPECT_FALSE(RunFolder::IsMarkOf(bytes(mark), other.LockDescriptor()));
  EXPECT_FALSE(RunFolder::IsMarkOf(bytes(mark.substr(0, mark.size() - 1)), one.LockDescriptor()));
  EXPECT_FALSE(RunFolder::IsMarkOf(bytes(mark + "\n"), one.LockDescriptor()));
  EXPECT_FALSE(RunFolder::IsMarkOf({}, one.LockDescriptor()));
  fs::remove_all(base);
}

}  // namespace
