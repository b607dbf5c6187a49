#pragma once
// drvhost run as a process on state directories of its own, as scripts/run-main and a
// user run it: each test has a work folder with its state directory, and the installed
// tests start from a copy of a machine with the printer "Office" (model z410).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/HostFiles.h"
#include "support/ProgramProcess.h"
#include "support/TestFolder.h"
#include "support/Waits.h"

namespace drvhosttest {

namespace fs = std::filesystem;

// What a run of drvhost answered: its exit status, standard output and standard error.
struct HostRun {
  int status = -1;
  std::string out;
  std::string errors;
  nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

inline std::string ReadAll(const fs::path& path) { return ::test::ReadHostFileText(path); }

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Waits until `moment` (the condition) has come while a started run works, by looking
// again and again: it is a file the run makes, which tells nothing else. Fails saying that
// the run hung, when the moment has not come within the hang guard, or that the run ended
// before it came, with what the run printed so far.
[[nodiscard]] inline ::testing::AssertionResult WaitForMoment(pid_t run, const std::string& moment,
                                                              const std::function<bool()>& condition,
                                                              const std::vector<fs::path>& printed) {
  bool came = false;
  const bool settled = ::test::PollUntil([&] {
    came = condition();
    return came || ::test::HasEnded(run);
  });
  if (came) return ::testing::AssertionSuccess();
  if (!settled) {
    return ::testing::AssertionFailure() << "hung: " << moment << " had not come after " << ::test::HangGuardText()
                                         << "; what the run printed so far:\n"
                                         << ::test::Shown(printed);
  }
  return ::testing::AssertionFailure() << "the run ended before " << moment << " came; what it printed:\n"
                                       << ::test::Shown(printed);
}

// The names of a folder's entries.
inline std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Stops a started run where it stands, does `meanwhile` (what a user does while the run
// works), and lets the run go on; false when the run had ended before it was stopped.
[[nodiscard]] inline bool WhileTheRunStands(pid_t run, const std::function<void()>& meanwhile) {
  if (::kill(run, SIGSTOP) != 0) return false;
  const bool working = !::test::HasEnded(run);
  if (working) meanwhile();
  ::kill(run, SIGCONT);
  return working;
}

// Writes the catalogue of a folder of a test's own medium with the build's own writer
// (cmake/WriteCatalogue.cmake), listing every file there: for a medium that holds, on purpose,
// a file the build did not make. `folder` is taken from `currentDirectory` when it is relative
// and one is given. False when the writer fails.
[[nodiscard]] inline bool WriteCatalogue(const fs::path& folder, const fs::path& currentDirectory = {}) {
  const fs::path script = fs::path(::test::TestSourceDir()) / ".." / "cmake" / "WriteCatalogue.cmake";
  const std::string command = (currentDirectory.empty() ? "" : "cd " + Quoted(currentDirectory.string()) + " && ") +
                              Quoted(::test::CMakeProgram()) + " -DFOLDER=" + Quoted(folder.string()) + " -P " +
                              Quoted(script.string()) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

class DrvhostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = ::test::FreshTestFolder("drvhost-test");
    state_ = work_ / "state";
  }
  // A run the test started and did not finish (an assertion failed while it worked) is
  // killed before the work folder goes, and the test fails saying so.
  void TearDown() override {
    for (const auto& [process, run] : started_) {
      ADD_FAILURE() << "the run \"" << run.name << "\" (process " << process
                    << ") was still running at the end of the test: the test killed it";
    }
    started_.clear();
    ::test::RemoveTestFolder(work_);
  }

  // `name` tells the files of runs made at the same time apart.
  HostRun Run(const std::string& arguments, const std::string& name = "run") const {
    const HostRun run = Finish(Start(arguments, name));
    return {WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1, run.out, run.errors};
  }

  // Starts a run as Run does, under `environment` (assignments such as TMPDIR=...), without
  // waiting for it: the answer is the run's process, which Finish waits for. The fixture
  // holds the run until then.
  pid_t Start(const std::string& arguments, const std::string& name = "run", const std::string& environment = "") const {
    const std::string command = "exec env " + environment + " " + Quoted(::test::DrvhostProgram()) + " --state " +
                                Quoted(state_.string()) + " " + arguments;
    auto process = std::make_unique<::test::ProgramProcess>(
        ::test::ProgramProcess::Start{{"/bin/sh", "-c", command}, Out(name), Errors(name)});
    const pid_t pid = process->Pid();
    started_[pid] = {name, std::move(process)};
    return pid;
  }

  // What a started run answered; `status` is the wait status itself (a signal's end too).
  // A run that does not end within the hang guard is killed, and the test fails saying so.
  HostRun Finish(pid_t child) const {
    const auto run = started_.find(child);
    if (run == started_.end()) return {};
    const int status = run->second.process->Wait();
    const std::string name = run->second.name;
    started_.erase(run);
    return {status, ReadAll(Out(name)), ReadAll(Errors(name))};
  }

  // Waits until `moment` has come while the started run works (WaitForMoment).
  [[nodiscard]] ::testing::AssertionResult WaitForMoment(pid_t run, const std::string& moment,
                                                         const std::function<bool()>& condition) const {
    const auto started = started_.find(run);
    const std::string name = started == started_.end() ? "run" : started->second.name;
    return drvhosttest::WaitForMoment(run, moment, condition, {Out(name), Errors(name)});
  }

  // The command line is refused as a usage error before anything is done: status 2, the
  // refusal naming `where` (when given) and `why` as text on standard error and, under
  // --json, as a JSON report on standard output alone; no state is made.
  void ExpectUsageError(const std::string& arguments, const std::string& why, const std::string& where = "") const {
    SCOPED_TRACE(arguments);
    constexpr int kUsageErrorStatus = 2;
    const HostRun text = Run(arguments);
    EXPECT_EQ(text.status, kUsageErrorStatus) << text.errors;
    EXPECT_NE(text.errors.find("drvhost: FAILED: reading the command line\n"), std::string::npos) << text.errors;
    if (!where.empty()) {
      EXPECT_NE(text.errors.find("  where: " + where), std::string::npos) << text.errors;
    }
    EXPECT_NE(text.errors.find(why), std::string::npos) << text.errors;
    EXPECT_NE(text.errors.find("drvhost --help"), std::string::npos) << text.errors;

    const HostRun json = Run("--json " + arguments);
    EXPECT_EQ(json.status, kUsageErrorStatus);
    EXPECT_EQ(json.errors, "");
    const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << "not JSON:\n" << json.out;
    EXPECT_EQ(report["ok"], false);
    EXPECT_EQ(report["failure"]["what"], "reading the command line");
    EXPECT_NE(report["failure"]["why"].get<std::string>().find(why), std::string::npos);
    EXPECT_FALSE(fs::exists(state_));
  }

  static bool ModuleBuilt() { return fs::exists(fs::path(::test::ModuleDir()) / "Z410UI.DLL"); }

  fs::path work_;
  fs::path state_;

 private:
  struct StartedRun {
    std::string name;
    std::unique_ptr<::test::ProgramProcess> process;
  };

  fs::path Out(const std::string& name) const { return work_ / (name + "-out.txt"); }
  fs::path Errors(const std::string& name) const { return work_ / (name + "-errors.txt"); }

  // The runs started and not finished yet, by process: the fixture's own, even in a run
  // that the const helpers start.
  mutable std::map<pid_t, StartedRun> started_;
};

inline const nlohmann::json* Result(const nlohmann::json& report, const std::string& command) {
  for (const nlohmann::json& entry : report["results"]) {
    if (entry["command"] == command) return &entry["result"];
  }
  return nullptr;
}

// One machine with the printer "Office" of model z410, installed once for the tests
// that work on an installed printer; each test takes a copy.
class DrvhostInstalledTest : public DrvhostProcessTest {
 protected:
  static void SetUpTestSuite() {
    installed_ = fs::temp_directory_path() / ("drvhost-test-" + std::to_string(::getpid()) + "-installed");
    fs::remove_all(installed_);
    if (!ModuleBuilt()) return;
    const std::string command = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(installed_.string()) +
                                " install --model z410 --name Office >/dev/null";
    installedOk_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { ::test::RemoveTestFolder(installed_); }

  void SetUp() override {
    DrvhostProcessTest::SetUp();
    if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
    ASSERT_TRUE(installedOk_) << "drvhost install failed";
    fs::copy(installed_, state_, fs::copy_options::recursive);
  }

  static inline fs::path installed_;
  static inline bool installedOk_ = false;
};

}  // namespace drvhosttest
