#pragma once
// drvhost run as a process on state directories of its own, as scripts/run-main and a
// user run it: each test has a work folder with its state directory, and the installed
// tests start from a copy of a machine with the printer "Office" (model z410).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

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

// Waits until the condition holds; false when it did not within a minute.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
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
  int status = 0;
  const bool working = ::waitpid(run, &status, WNOHANG) == 0;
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
  void TearDown() override { fs::remove_all(work_); }

  // `name` tells the files of runs made at the same time apart.
  HostRun Run(const std::string& arguments, const std::string& name = "run") const {
    const fs::path out = work_ / (name + "-out.txt");
    const fs::path errors = work_ / (name + "-errors.txt");
    const std::string command = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) + " " + arguments +
                                " >" + Quoted(out.string()) + " 2>" + Quoted(errors.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(errors)};
  }

  // Starts a run as Run does, under `environment` (assignments such as TMPDIR=...), without
  // waiting for it: the answer is the run's process, which Finish waits for.
  pid_t Start(const std::string& arguments, const std::string& name = "run", const std::string& environment = "") const {
    const std::string command = "exec env " + environment + " " + Quoted(::test::DrvhostProgram()) + " --state " +
                                Quoted(state_.string()) + " " + arguments + " >" +
                                Quoted((work_ / (name + "-out.txt")).string()) + " 2>" +
                                Quoted((work_ / (name + "-errors.txt")).string());
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  }

  // What a started run answered; `status` is the wait status itself (a signal's end too).
  HostRun Finish(pid_t child, const std::string& name = "run") const {
    int status = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return {status, ReadAll(work_ / (name + "-out.txt")), ReadAll(work_ / (name + "-errors.txt"))};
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
  static void TearDownTestSuite() { fs::remove_all(installed_); }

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
