// A run that may open only a few files (a low RLIMIT_NOFILE) either does its work or fails
// cleanly: status 1, a FAILED line naming what it could not open and why, its world folder
// gone, and nothing else running beside the failure (no sanitizer report from a module's
// worker that unloads its module while the save holds every descriptor).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "DrvhostFixture.h"
#include "support/Waits.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

// Limits around the edge of a devmode run: at 12 the save fails and the world folder, nine
// levels deep, must still go; at 15 the save fails reading a file of the machine; at 16 and
// 17 the save works with few descriptors left free while it reads the machine's large files,
// which is when the module's worker unloaded its module beside it.
constexpr int kLimits[] = {12, 15, 16, 17};

class ShortOfDescriptorsTest : public DrvhostInstalledTest {
 protected:
  // What one run under a limit is given: its own state, temporary folder and output files.
  struct LimitedRun {
    int limit = 0;
    fs::path state;
    fs::path temporary;
    fs::path out;
    fs::path errors;
    pid_t child = -1;
  };

  LimitedRun Prepare(int limit) const {
    const fs::path folder = work_ / ("limit-" + std::to_string(limit));
    LimitedRun run{limit, folder / "state", folder / "tmp", folder / "out.txt", folder / "errors.txt"};
    fs::create_directories(run.temporary);
    fs::copy(state_, run.state, fs::copy_options::recursive);
    return run;
  }

  // Starts `drvhost devmode Office` with descriptors 0 to 2 only and at most `limit` of them,
  // as `ulimit -n` in a shell sets it.
  static void Start(LimitedRun& run) {
    const std::string program = ::test::DrvhostProgram();
    const std::string state = run.state.string();
    const std::string dm = (run.state.parent_path() / "lo.dm").string();
    const std::string temporary = "TMPDIR=" + run.temporary.string();
    std::vector<const char*> arguments{program.c_str(), "--state", state.c_str(), "devmode", "Office", "--out",
                                       dm.c_str(), nullptr};
    std::vector<const char*> environment{temporary.c_str(), "UBSAN_OPTIONS=print_stacktrace=1", nullptr};
    const std::string out = run.out.string();
    const std::string errors = run.errors.string();
    const rlimit limit{static_cast<rlim_t>(run.limit), static_cast<rlim_t>(run.limit)};
    run.child = ::fork();
    if (run.child != 0) return;
    const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFile < 0 || errorFile < 0 || ::dup2(outFile, STDOUT_FILENO) < 0 || ::dup2(errorFile, STDERR_FILENO) < 0 ||
        ::close_range(STDERR_FILENO + 1, ~0U, 0) != 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      ::_exit(127);
    }
    ::execve(program.c_str(), const_cast<char* const*>(arguments.data()), const_cast<char* const*>(environment.data()));
    ::_exit(127);
  }

  static int Finish(const LimitedRun& run) {
    const int status = ::test::WaitForEnd(run.child, "drvhost devmode under ulimit -n " + std::to_string(run.limit),
                                          {run.out, run.errors});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ShortOfDescriptorsTest, ARunShortOfDescriptorsWorksOrFailsSayingWhyAndLeavesNothing) {
  std::vector<LimitedRun> runs;
  for (const int limit : kLimits) runs.push_back(Prepare(limit));
  // All at once: each is a process of its own, and the load makes the runs' threads meet
  // at other moments than alone.
  for (LimitedRun& run : runs) Start(run);
  bool someFailed = false;
  bool someWorked = false;
  for (const LimitedRun& run : runs) {
    const int status = Finish(run);
    const std::string errors = ReadAll(run.errors);
    SCOPED_TRACE("ulimit -n " + std::to_string(run.limit) + "\n" + errors);
    EXPECT_TRUE(status == 0 || status == 1) << status;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos);
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos);
    EXPECT_TRUE(Entries(run.temporary).empty());
    if (status == 1) {
      someFailed = true;
      EXPECT_NE(errors.find("drvhost: FAILED: "), std::string::npos);
      EXPECT_NE(errors.find("Too many open files"), std::string::npos);
    } else {
      someWorked = true;
      EXPECT_NE(ReadAll(run.out).find("devmode"), std::string::npos);
    }
  }
  // The limits span the edge: below it the runs fail, above it they work.
  EXPECT_TRUE(someFailed);
  EXPECT_TRUE(someWorked);
}

}  // namespace
