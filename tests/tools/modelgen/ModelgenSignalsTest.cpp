// modelgen started as a shell starts it, and signalled: a signal its starter had ignored
// (nohup, trap '' INT, a background command of a script) stays ignored, and one that comes
// at its very start, before its main could do anything, is not lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HeldFifoReader.h"
#include "support/HostFiles.h"
#include "support/ProgramProcess.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class ModelgenSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = ::test::FreshTestFolder("modelgen-signals");
    temporary_ = work_ / "tmp";
    fs::create_directories(temporary_);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

  // modelgen building the Z410's data file into `output`, with a temporary folder of its own
  // (where its world folder lives) and the signals `ignored` ignored.
  ::test::ProgramProcess::Start Modelgen(const fs::path& output, std::vector<int> ignored = {}) const {
    const fs::path description = fs::path(::test::TestSourceDir()) / ".." / "resources" / "models" / "z410.json";
    return {{::test::ModelgenProgram(), description.string(), "-o", output.string()},
            work_ / "out.txt",
            work_ / "errors.txt",
            {"TMPDIR=" + temporary_.string()},
            std::move(ignored)};
  }

  // The names in a folder.
  static std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  std::string Errors() const { return ::test::ReadHostFileText(work_ / "errors.txt"); }

  fs::path work_;
  fs::path temporary_;
};

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Sent while modelgen writes the data file into a FIFO, the ignored signal ends nothing: the
// reader gets the whole data file and modelgen ends with 0, its world folder gone.
TEST_F(ModelgenSignalsTest, ASignalIgnoredWhenItStartsStaysIgnored) {
  const fs::path plain = work_ / "plain.gpd";
  ::test::ProgramProcess once(Modelgen(plain));
  ASSERT_TRUE(ExitedWith(once.Wait(), 0)) << Errors();
  const std::string expected = ::test::ReadHostFileText(plain);
  ASSERT_GT(expected.size(), 4096u) << "the data file must be more than the FIFO holds";
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path fifo = work_ / ("model-" + std::to_string(signal) + ".gpd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::test::HeldFifoReader reader(fifo);
    ::test::ProgramProcess run(Modelgen(fifo, {signal}));
    ASSERT_TRUE(reader.WaitForTheFirstBytes()) << Errors();
    ASSERT_EQ(::kill(run.Pid(), signal), 0);
    EXPECT_TRUE(reader.ReadToTheEnd() == expected) << "the data file read is not the whole data file";
    const int status = run.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << Errors();
    EXPECT_EQ(Entries(temporary_), std::set<std::string>());
  }
}

// Each signal sent as soon as modelgen runs ends it by that signal; no data file, no
// temporary beside it and no world folder is left.
TEST_F(ModelgenSignalsTest, ASignalAtTheVeryStartEndsTheRunAndLeavesNothing) {
  const fs::path output = work_ / "model.gpd";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::test::ProgramProcess run(Modelgen(output));
    ASSERT_EQ(::kill(run.Pid(), signal), 0);
    const int status = run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << strsignal(signal) << ": " << status << "\n" << Errors();
  }
  EXPECT_EQ(Entries(work_), (std::set<std::string>{"errors.txt", "out.txt", "tmp"}));
  EXPECT_EQ(Entries(temporary_), std::set<std::string>());
}

}  // namespace
