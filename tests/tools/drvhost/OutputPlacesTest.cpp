// Where drvhost's output bytes land for each kind of output path a user names: a descriptor
// it was given (/dev/stdout, /dev/fd/N, /proc/self/fd/N, `-`) is written through in its own
// mode, so what the file held stays; a user's existing file is written into and keeps its
// inode, owner, mode and other names; a file the user may not write is refused; every legal
// name, to 255 bytes, is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DrvhostFixture.h"

namespace fs = std::filesystem;

namespace outputplacestest {

using namespace drvhosttest;

class OutputPlacesTest : public DrvhostInstalledTest {
 protected:
  void SetUp() override {
    DrvhostInstalledTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Run("devmode Office --out " + Quoted((work_ / "reference.dm").string())).status, 0);
    reference_ = ReadAll(work_ / "reference.dm");
    ASSERT_GT(reference_.size(), 200u);
  }

  // drvhost on the test's state, as a shell command.
  std::string Drvhost() const { return Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()); }

  // Runs a shell script in the work folder; answers its status and standard error.
  HostRun Script(const std::string& script) const {
    const fs::path errors = work_ / "script-errors.txt";
    const std::string command =
        "cd " + Quoted(work_.string()) + " && { " + script + "; } 2>" + Quoted(errors.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadAll(errors)};
  }

  static void Store(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  std::string reference_;
};

// Each way a shell hands drvhost a descriptor: the DEVMODE follows what the file held, or
// what the shell wrote before it; nothing is lost, and the report goes to standard error
// where the output is standard output. A file named `-` is reached as ./-.
TEST_F(OutputPlacesTest, AnOutputThroughADescriptorKeepsWhatTheFileHeld) {
  const struct {
    const char* name;
    std::string script;
    std::string file;
    std::string before;      // what the file holds before the DEVMODE
    bool reportOnErrors;     // the report comes on standard error
  } cases[] = {
      {"/dev/stdout after >>", "printf 'LINE\\n' >log; " + Drvhost() + " devmode Office --out /dev/stdout >>log", "log",
       "LINE\n", true},
      {"- after >>", "printf 'LINE\\n' >log; " + Drvhost() + " devmode Office --out - >>log", "log", "LINE\n", true},
      {"/proc/self/fd/1 after >>",
       "printf 'LINE\\n' >log; " + Drvhost() + " devmode Office --out /proc/self/fd/1 >>log", "log", "LINE\n", true},
      {"/dev/fd/3 after 3>>",
       "printf 'LINE\\n' >log; " + Drvhost() + " devmode Office --out /dev/fd/3 3>>log >/dev/null", "log", "LINE\n",
       false},
      {"after what the shell wrote", "{ echo H; " + Drvhost() + " devmode Office --out /dev/stdout; } >f", "f", "H\n",
       true},
      {"a file named -", "printf 'LINE\\n' >-; " + Drvhost() + " devmode Office --out ./- >/dev/null", "-", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun run = Script(c.script);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(ReadAll(work_ / c.file) == c.before + reference_) << ReadAll(work_ / c.file).size() << " bytes";
    EXPECT_EQ(run.errors.find("devmode") != std::string::npos, c.reportOnErrors) << run.errors;
    fs::remove(work_ / c.file);
  }
}

// A user's file is written into: the other name of a hard link sees the new DEVMODE, the
// inode and mode stay. Every legal name, to 255 bytes, is written, new or there before.
TEST_F(OutputPlacesTest, AUsersFileIsWrittenIntoAndEveryLegalNameIsWritten) {
  Store(work_ / "a.dm", "OLD\n");
  ASSERT_EQ(::chmod((work_ / "a.dm").c_str(), 0640), 0);
  fs::create_hard_link(work_ / "a.dm", work_ / "b.dm");
  struct stat before {};
  ASSERT_EQ(::stat((work_ / "a.dm").c_str(), &before), 0);
  const HostRun linked = Script(Drvhost() + " devmode Office --out a.dm >/dev/null");
  ASSERT_EQ(linked.status, 0) << linked.errors;
  struct stat after {};
  ASSERT_EQ(::stat((work_ / "a.dm").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_TRUE(ReadAll(work_ / "b.dm") == reference_) << "the other name keeps the old bytes";

  for (const size_t length : {245u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    for (const char* round : {"new", "there before"}) {
      const HostRun run = Script(Drvhost() + " devmode Office --out " + name + " >/dev/null");
      EXPECT_EQ(run.status, 0) << round << ": " << run.errors;
      EXPECT_TRUE(ReadAll(work_ / name) == reference_) << round;
    }
    fs::remove(work_ / name);
  }
}

// As an ordinary user, in a folder the user may write: a file of root's, or one of the
// user's own with no write permission, is refused with "Permission denied" before the
// machine is touched, and keeps its bytes and owner. As root the run goes through setpriv
// as the user nobody.
TEST_F(OutputPlacesTest, AFileTheUserMayNotWriteIsRefused) {
  const bool root = ::geteuid() == 0;
  std::string asUser;
  if (root) {
    if (std::system("setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null") != 0) {
      GTEST_SKIP() << "cannot run drvhost as the user nobody through setpriv";
    }
    // The user's own temporary folder: the test program's is root's.
    const fs::path temporary = work_ / "tmp";
    fs::create_directories(temporary);
    ASSERT_EQ(::chmod(temporary.c_str(), 0777), 0);
    asUser = "TMPDIR=" + Quoted(temporary.string()) + " setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    ASSERT_EQ(std::system(("chown -R nobody:nogroup " + Quoted(state_.string())).c_str()), 0);
    ASSERT_EQ(::chmod(work_.c_str(), 0777), 0);
    if (const HostRun tried = Script(asUser + Drvhost() + " printers >/dev/null"); tried.status != 0) {
      GTEST_SKIP() << "the user nobody cannot run drvhost on the test's state: " << tried.errors;
    }
  }
  const std::string kept = ReadAll(state_ / "machine.state");
  Store(work_ / "rootfile", "OLD\n");
  Store(work_ / "readonly", "OLD\n");
  ASSERT_EQ(::chmod((work_ / "readonly").c_str(), 0444), 0);
  if (root) {
    ASSERT_EQ(std::system(("chown nobody:nogroup " + Quoted((work_ / "readonly").string())).c_str()), 0);
  }
  const std::vector<std::string> refused =
      root ? std::vector<std::string>{"rootfile", "readonly"} : std::vector<std::string>{"readonly"};
  for (const std::string& file : refused) {
    SCOPED_TRACE(file);
    const HostRun run = Script(asUser + Drvhost() + " devmode Office --out " + file + " >/dev/null");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("Permission denied"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadAll(work_ / file), "OLD\n");
  }
  struct stat info {};
  ASSERT_EQ(::stat((work_ / "rootfile").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
  for (const std::string& name : Entries(work_)) EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
}

}  // namespace outputplacestest
