// A run's outputs held until the run commits them together, and the outputs a process
// reaches only through its descriptors (a pipe, standard output) or that wait for a reader.
#include "platform/files/RunOutputs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/FileFaults.h"
#include "platform/files/HostOutputFile.h"
#include "platform/system/World.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/Watchdog.h"
#include "support/WorldTest.h"

namespace runoutputstest {

namespace fs = std::filesystem;
using Commitment = plat::HostOutputFile::Commitment;
using Owner = plat::HostOutputFile::Owner;

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Store(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

int WriteWhole(const fs::path& target, const std::string& text, Commitment commitment, Owner owner = Owner::User) {
  plat::HostOutputFile out(target, owner, commitment);
  int error = out.Open();
  if (error == 0) error = out.Write(BytesOf(text));
  return error == 0 ? out.Commit() : error;
}

class RunOutputsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    folder_ = ::test::FreshTestFolder("run-outputs");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    WorldTest::TearDown();
  }

  fs::path folder_;
};

// While a run holds its outputs, each one that goes with the run waits whole in its
// temporary (where it can be read back) and its target keeps what it held; the run's commit
// puts every one in place and removes what it was asked to, a run dropped without commit
// removes every temporary, and a rename that fails stops the commit there: the outputs
// before it are in place, it and those after keep what they held, and no temporary is left.
// Copies into existing files whose space the disk cannot give leave every file as it was.
// A file of the host's own (a kept machine's state) is committed at once all the same.
TEST_F(RunOutputsTest, TheOutputsOfARunTakeTheirPlacesWhenItCommitsThem) {
  const std::vector<fs::path> outputs = {folder_ / "job.ps", folder_ / "job-1.png", folder_ / "job-2.png"};
  const fs::path stale = folder_ / "job-3.png";
  const fs::path own = folder_ / "machine.state";
  const auto renameFails = [](uint32_t succeeding) {
    return [succeeding] { plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 1, succeeding); };
  };
  const struct {
    const char* name;
    bool existing;  // the outputs were there before (and take the bytes by a copy)
    bool commit;
    std::function<void()> fault;  // injected before the commit
    int error;
    size_t inPlace;  // how many outputs hold the new bytes after
  } cases[] = {
      {"new names committed", false, true, [] {}, 0, 3},
      {"files committed", true, true, [] {}, 0, 3},
      {"dropped without commit", true, false, [] {}, 0, 0},
      {"the first rename fails", false, true, renameFails(0), EACCES, 0},
      {"the second rename fails", false, true, renameFails(1), EACCES, 1},
      {"no space for the copies", true, true, [] { plat::Current<plat::FileFaults>().SetFreeSpace(0); }, ENOSPC, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::World::Reset();
    const std::string earlier = c.existing ? "earlier" : "";
    for (const fs::path& output : outputs) {
      fs::remove(output);
      if (c.existing) Store(output, earlier);
    }
    Store(stale, "a page the new job does not have");
    {
      plat::RunOutputs run;
      ASSERT_EQ(plat::RunOutputs::Open(), &run);
      for (const fs::path& output : outputs) {
        ASSERT_EQ(WriteWhole(output, "new " + output.filename().string(), Commitment::WithTheRun), 0);
        EXPECT_EQ(fs::exists(output), c.existing);
        EXPECT_EQ(::test::ReadHostFileText(output), earlier);
        EXPECT_EQ(::test::ReadHostFileText(plat::RunOutputs::Holding(output)), "new " + output.filename().string());
      }
      ASSERT_EQ(WriteWhole(own, "saved", Commitment::AtCommit, Owner::Host), 0);
      EXPECT_EQ(::test::ReadHostFileText(own), "saved");
      plat::RunOutputs::RemoveWithTheRun(stale);
      EXPECT_TRUE(fs::exists(stale));
      c.fault();
      if (c.commit) {
        const plat::RunOutputs::Result result = run.Commit();
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.file, c.error != 0 ? outputs[c.inPlace] : fs::path());
      }
    }
    EXPECT_EQ(plat::RunOutputs::Open(), nullptr);
    for (size_t i = 0; i < outputs.size(); ++i) {
      EXPECT_EQ(::test::ReadHostFileText(outputs[i]), i < c.inPlace ? "new " + outputs[i].filename().string() : earlier)
          << outputs[i];
    }
    EXPECT_EQ(fs::exists(stale), c.inPlace != outputs.size()) << "a stale picture goes with a whole commit alone";
    std::set<std::string> expected = {"machine.state"};
    for (const fs::path& output : outputs) {
      if (fs::exists(output)) expected.insert(output.filename().string());
    }
    if (fs::exists(stale)) expected.insert("job-3.png");
    EXPECT_EQ(Names(folder_), expected) << "no temporary is left";
  }
}

// The names in the temporary folder of the work folders a run parks its outputs in.
std::set<std::string> ParkingFolders() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("z410-work-held-", 0) == 0) names.insert(name);
  }
  return names;
}

// The process may open few files while it lives; the limit as it was comes back after.
class FewOpenFiles {
 public:
  explicit FewOpenFiles(rlim_t most) {
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &before_), 0);
    struct rlimit few = before_;
    few.rlim_cur = most;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  }
  ~FewOpenFiles() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  FewOpenFiles(const FewOpenFiles&) = delete;
  FewOpenFiles& operator=(const FewOpenFiles&) = delete;

 private:
  struct rlimit before_ {};
};

// A run holds as many outputs as its disk takes, however few files the process may keep
// open: four times more copies into existing files, or new names (each in a temporary with
// no name), than the limit allows descriptors are held (each readable at once), then all
// take their places, or, dropped, all keep what they held (a new name stays free); either
// way the folder the run parked them in goes with it, and nothing is left beside them.
TEST_F(RunOutputsTest, ARunHoldsMoreOutputsThanTheProcessMayKeepFilesOpen) {
  constexpr rlim_t kOpenFiles = 64;
  const std::set<std::string> parkedBefore = ParkingFolders();
  for (const auto& [existing, commit] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
    SCOPED_TRACE(std::string(existing ? "existing files " : "new names ") + (commit ? "committed" : "dropped"));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const std::string earlier = existing ? "earlier" : "";
    std::vector<fs::path> outputs;
    for (rlim_t i = 0; i < 4 * kOpenFiles; ++i) {
      outputs.push_back(folder_ / ("page-" + std::to_string(i) + ".png"));
      if (existing) Store(outputs.back(), earlier);
    }
    {
      plat::RunOutputs run;
      // Failures are told once the limit is back, when the test's own report can open files.
      size_t written = 0;
      int error = 0;
      {
        const FewOpenFiles few(kOpenFiles);
        for (; written < outputs.size() && error == 0; ++written) {
          error = WriteWhole(outputs[written], "new " + outputs[written].filename().string(), Commitment::WithTheRun);
        }
      }
      ASSERT_EQ(error, 0) << "output " << written << " of " << outputs.size();
      EXPECT_EQ(::test::ReadHostFileText(plat::RunOutputs::Holding(outputs.back())), "new " + outputs.back().filename().string());
      EXPECT_EQ(::test::ReadHostFileText(outputs.front()), earlier);
      EXPECT_EQ(Names(folder_).size(), existing ? outputs.size() : 0u);
      if (commit) {
        const FewOpenFiles few(kOpenFiles);
        error = run.Commit().error;
      }
      EXPECT_EQ(error, 0);
    }
    for (const fs::path& output : outputs) {
      ASSERT_EQ(::test::ReadHostFileText(output), commit ? "new " + output.filename().string() : earlier) << output;
    }
    EXPECT_EQ(Names(folder_).size(), existing || commit ? outputs.size() : 0u) << "nothing beside the outputs";
    EXPECT_EQ(ParkingFolders(), parkedBefore);
  }
}

// Without a run holding its outputs, an output that goes with the run is committed at once.
TEST_F(RunOutputsTest, WithoutARunAnOutputIsCommittedAtOnce) {
  const fs::path job = folder_ / "job.pxl";
  Store(job, "earlier");
  ASSERT_EQ(WriteWhole(job, "new", Commitment::WithTheRun), 0);
  EXPECT_EQ(::test::ReadHostFileText(job), "new");
  EXPECT_EQ(plat::RunOutputs::Holding(job), job);
  EXPECT_EQ(Names(folder_), std::set<std::string>{"job.pxl"});
}

// A run's record is told the temporary of each output that goes with the run before it is
// made, and nothing else: not a file of the host's own, not a FIFO's output, not an output
// whose caller gives its own record. A new name's bytes wait in a temporary with no name, so
// the name told is made only should the new name be taken by the commit; nothing is beside
// the output meanwhile. A record that refuses fails the output, which makes nothing and
// leaves its target as it was.
TEST_F(RunOutputsTest, ARunsRecordIsToldEachTemporaryOfItsOutputsBeforeItIsMade) {
  const fs::path job = folder_ / "job.pxl";
  const fs::path own = folder_ / "machine.state";
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::vector<fs::path> told;
  int refusal = 0;
  {
    plat::RunOutputs run([&](const fs::path& temporary, const fs::path& file) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << temporary;
      EXPECT_TRUE(plat::HostOutputFile::IsTemporaryOf(temporary, file)) << temporary;
      told.push_back(temporary);
      return refusal;
    });
    ASSERT_EQ(WriteWhole(job, "job", Commitment::WithTheRun), 0);
    ASSERT_EQ(WriteWhole(own, "state", Commitment::AtCommit, Owner::Host), 0);
    ASSERT_EQ(WriteWhole(fifo, "bytes", Commitment::WithTheRun), 0);
    plat::HostOutputFile given(folder_ / "given.pxl", Owner::User, Commitment::WithTheRun);
    ASSERT_EQ(given.Open([](const fs::path&, const fs::path&) { return 0; }), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(::test::ReadHostFileText(plat::RunOutputs::Holding(job)), "job");
    EXPECT_TRUE(plat::HostOutputFile::IsTemporaryOf(told.front(), job)) << told.front();

    refusal = EROFS;
    EXPECT_EQ(WriteWhole(folder_ / "refused.pxl", "new", Commitment::WithTheRun), EROFS);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_FALSE(fs::exists(folder_ / "refused.pxl"));
    // A copy into an existing file makes no name: the record is not asked.
    Store(folder_ / "existing.pxl", "earlier");
    EXPECT_EQ(WriteWhole(folder_ / "existing.pxl", "new", Commitment::WithTheRun), 0);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(::test::ReadHostFileText(folder_ / "existing.pxl"), "earlier");
    given.Discard();
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"fifo", "machine.state", "existing.pxl"}));
  }
  ::close(reader);
  EXPECT_FALSE(plat::RunOutputs::Record()) << "no record once the run is dropped";
}

// A new name that a user takes while the run holds its output is replaced at the commit, as
// a rename replaces it, through the name the record was told (and only that one), which is
// gone after; should that name be taken too, the commit fails and both keep what they hold.
TEST_F(RunOutputsTest, ANewNameTakenWhileTheRunHoldsItIsReplacedThroughTheNameTold) {
  const fs::path job = folder_ / "job.pxl";
  for (const bool toldNameTaken : {false, true}) {
    SCOPED_TRACE(toldNameTaken ? "the name told taken too" : "the new name taken");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::vector<fs::path> told;
    plat::RunOutputs run([&](const fs::path& temporary, const fs::path&) {
      told.push_back(temporary);
      return 0;
    });
    ASSERT_EQ(WriteWhole(job, "the run's", Commitment::WithTheRun), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(Names(folder_), std::set<std::string>{});
    Store(job, "a user's, meanwhile");
    if (toldNameTaken) Store(told.front(), "another user's");
    const plat::RunOutputs::Result result = run.Commit();
    EXPECT_EQ(result.error, toldNameTaken ? EEXIST : 0);
    EXPECT_EQ(::test::ReadHostFileText(job), toldNameTaken ? "a user's, meanwhile" : "the run's");
    std::set<std::string> expected = {"job.pxl"};
    if (toldNameTaken) {
      EXPECT_EQ(::test::ReadHostFileText(told.front()), "another user's");
      expected.insert(told.front().filename().string());
    }
    EXPECT_EQ(Names(folder_), expected);
  }
}

// The folders a run makes for its outputs stay once it commits; a run dropped without commit
// removes those it made that are still empty, and leaves those holding a file a user put
// there meanwhile and the folders that were there before.
TEST_F(RunOutputsTest, ARunDroppedRemovesTheFoldersItMadeWhereTheyStayEmpty) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    fs::remove_all(folder_ / "made");
    const fs::path pictures = folder_ / "made" / "by the run" / ".." / "pictures";
    {
      plat::RunOutputs run;
      ASSERT_EQ(plat::RunOutputs::MakeFolders(pictures), 0);
      EXPECT_TRUE(fs::is_directory(pictures));
      Store(folder_ / "made" / "by the run" / "mine.txt", "a user's file");
      if (commit) {
        EXPECT_EQ(run.Commit().error, 0);
      }
    }
    EXPECT_EQ(fs::is_directory(pictures), commit);
    EXPECT_EQ(::test::ReadHostFileText(folder_ / "made" / "by the run" / "mine.txt"), "a user's file");
  }
  Store(folder_ / "a file", "");
  EXPECT_EQ(plat::RunOutputs::MakeFolders(folder_ / "a file"), ENOTDIR);
  EXPECT_EQ(plat::RunOutputs::MakeFolders(folder_ / "a file" / "below"), ENOTDIR);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"a file", "made"}));
}

// A pipe the process reaches through a descriptor (/dev/fd/N, /proc/self/fd/N, as a shell's
// `>(cmd)` or /dev/stdout names it) is written into as a FIFO is, through the descriptor; a
// descriptor onto a regular file is written through too, its bytes held until the commit.
TEST_F(RunOutputsTest, APipeReachedThroughADescriptorIsWrittenInto) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const fs::path file = folder_ / "through-a-descriptor.out";
  Store(file, "earlier");
  const int onFile = open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(onFile, 0);
  const std::string job = "the job's bytes";
  for (const std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(folder);
    const fs::path throughPipe = folder + std::to_string(pipe[1]);
    plat::HostOutputFile::Destination destination;
    ASSERT_EQ(plat::HostOutputFile::Resolve(throughPipe, destination), 0);
    EXPECT_EQ(destination.way, plat::HostOutputFile::Way::WriteInto);
    EXPECT_EQ(destination.file, throughPipe);
    EXPECT_TRUE(plat::HostOutputFile::LeadsTo(throughPipe, pipe[1]));
    EXPECT_FALSE(plat::HostOutputFile::LeadsTo(throughPipe, onFile));
    ASSERT_EQ(WriteWhole(throughPipe, job, Commitment::WithTheRun), 0);
    std::string read(job.size(), '\0');
    EXPECT_EQ(::read(pipe[0], read.data(), read.size()), static_cast<ssize_t>(job.size()));
    EXPECT_EQ(read, job);

    const fs::path throughFile = folder + std::to_string(onFile);
    ASSERT_EQ(plat::HostOutputFile::Resolve(throughFile, destination), 0);
    EXPECT_EQ(destination.way, plat::HostOutputFile::Way::AddThrough);
    EXPECT_EQ(destination.file, throughFile);
    EXPECT_EQ(destination.descriptor, onFile);
    EXPECT_TRUE(plat::HostOutputFile::LeadsTo(throughFile, onFile));
  }
  close(onFile);
  close(pipe[0]);
  close(pipe[1]);
}

// An output onto a FIFO nobody reads says once that it waits for a reader, naming the FIFO,
// and then waits for one; a FIFO with a reader is written into without a word.
TEST_F(RunOutputsTest, AFifoWithNoReaderIsSaidOnceAndWaitedFor) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<fs::path> said;
  std::promise<void> waiting;
  const plat::HostOutputFile::ReaderWaitNotice before =
      plat::HostOutputFile::SayWhenWaitingForAReader([&](const fs::path& named) {
        said.push_back(named);
        waiting.set_value();
      });
  const testsupport::Watchdog watchdog("waiting for a FIFO's reader");
  std::future<int> written =
      std::async(std::launch::async, [&] { return WriteWhole(fifo, "for the reader", Commitment::WithTheRun); });
  waiting.get_future().wait();
  const int reader = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(written.get(), 0);
  std::string read(64, '\0');
  read.resize(static_cast<size_t>(::read(reader, read.data(), read.size())));
  EXPECT_EQ(read, "for the reader");

  const int early = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_EQ(WriteWhole(fifo, "again", Commitment::WithTheRun), 0);
  close(early);
  close(reader);
  plat::HostOutputFile::SayWhenWaitingForAReader(before);
  EXPECT_EQ(said, std::vector<fs::path>{fifo});
}

}  // namespace runoutputstest
