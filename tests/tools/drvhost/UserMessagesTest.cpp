// What drvhost says when a run cannot go on is said in the user's terms, with what to do:
// a printer that is not installed, a temporary folder mounted noexec, a name the spooler
// refuses, standard input closed under `-`, a command line's slips.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DrvhostFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

// A printer name no printer has is named, with the printers the machine holds, by every
// command that opens one.
TEST_F(DrvhostInstalledTest, APrinterThatIsNotInstalledIsNamedWithThePrintersThatAre) {
  const std::string job = Quoted((work_ / "nope.pxl").string());
  for (const std::string& command : {"print Nope --out " + job, std::string("info Nope"), std::string("upgrade Nope"),
                                     std::string("call DrvPrinterEvent Nope")}) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.errors.find("no printer Nope is installed on the machine; its printers: Office"), std::string::npos)
        << command << ": " << run.errors;
  }
}

// A new printer's name that the spooler would refuse is a usage error naming the rule.
TEST_F(DrvhostProcessTest, ANewPrintersNameThatBreaksARuleIsRefusedNamingTheRule) {
  const struct {
    std::string name;
    std::string why;
  } cases[] = {
      {"Hall\tA", "--name: \"Hall\\x09A\" is no printer name: it holds a control character, which a printer name "
                  "may not hold"},
      {"Hall,A", "--name: \"Hall,A\" is no printer name: it holds ',', one of the characters \\ , ! that a printer "
                 "name may not hold"},
      {"Hall!", "--name: \"Hall!\" is no printer name: it holds '!', one of the characters \\ , ! that a printer "
                "name may not hold"},
      {std::string(221, 'n'), "is longer than a printer name may be: it has 221 characters, the most is 220"},
  };
  for (const auto& c : cases) ExpectUsageError("install --model z410 --name " + Quoted(c.name), c.why);
}

// `-` reads standard input; a closed one is said to be closed, not taken for an empty input.
TEST_F(DrvhostInstalledTest, DashOnAClosedStandardInputSaysSo) {
  for (const std::string& command :
       {std::string("query Office --devmode - <&-"), std::string("sheet Office --script - <&-"),
        "convert - " + Quoted((work_ / "out.devmode").string()) + " CDM_CONVERT <&-"}) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.errors.find("standard input is closed"), std::string::npos) << command << ": " << run.errors;
  }
  EXPECT_FALSE(fs::exists(work_ / "out.devmode"));
}

// The command line's slips are said in sentences: an empty field name, an option given twice.
TEST_F(DrvhostProcessTest, ACommandLinesSlipsAreSaidPlainly) {
  ExpectUsageError("devmode Office --set =3", "the field's name before = is empty");
  ExpectUsageError("print Office --out a.pxl --pages 1 --pages 2", "--pages is given 2 times, and may be given once");
  ExpectUsageError("install --name A --name B", "--name is given 2 times, and may be given once");
}

// A mount made for one test (root may make one), taken away when the object goes.
class TestMount {
 public:
  TestMount(const char* source, const fs::path& target, const char* type, unsigned long flags, const char* data)
      : target_(target), mounted_(::mount(source, target.c_str(), type, flags, data) == 0) {}
  ~TestMount() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool Mounted() const { return mounted_; }
  // A bind mount takes its read-only flag from a mount over it.
  [[nodiscard]] bool MadeReadOnly() const {
    return ::mount(nullptr, target_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path target_;
  bool mounted_;
};

// No command can run on a state folder of a read-only file system (each holds the lock and
// saves): each says why and what to do instead.
TEST_F(DrvhostInstalledTest, AStateOnAReadOnlyMountSaysWhyNoCommandRunsThere) {
  const fs::path devMode = work_ / "office.devmode";
  ASSERT_EQ(Run("devmode Office --out " + Quoted(devMode.string())).status, 0);
  const TestMount bind(state_.c_str(), state_, nullptr, MS_BIND, nullptr);
  if (!bind.Mounted() || !bind.MadeReadOnly()) GTEST_SKIP() << "no read-only bind mount can be made here (it takes root)";
  for (const std::string& command :
       {std::string("printers"), std::string("info Office"), std::string("caps Office"),
        "query Office --devmode " + Quoted(devMode.string())}) {
    const HostRun run = Run(command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.errors.find("it lies on a read-only file system, and every command (printers and info too) holds "
                              "the machine's lock while it works and saves the machine when it ends"),
              std::string::npos)
        << command << ": " << run.errors;
    EXPECT_NE(run.errors.find("give that copy to --state"), std::string::npos) << command << ": " << run.errors;
  }
}

// A temporary folder mounted noexec (a common hardening of /tmp), where the machine's files
// are kept while a run works, is named with what to do, by an install and by a print. It
// takes a mount of its own, which root may make.
class NoExecTemporaryTest : public DrvhostInstalledTest {
 protected:
  void SetUp() override {
    DrvhostInstalledTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    temporary_ = work_ / "noexec";
    fs::create_directories(temporary_);
    // The modules of a build with the sanitizers take hundreds of megabytes.
    mount_ = std::make_unique<TestMount>("tmpfs", temporary_, "tmpfs", MS_NOEXEC, "size=4g");
    if (!mount_->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
  }
  void TearDown() override {
    mount_.reset();
    DrvhostInstalledTest::TearDown();
  }

  fs::path temporary_;
  std::unique_ptr<TestMount> mount_;
};

TEST_F(NoExecTemporaryTest, AModuleThatCannotLoadFromANoExecTemporaryFolderSaysWhatToDo) {
  const std::string environment = "TMPDIR=" + Quoted(temporary_.string());
  const std::string job = Quoted((work_ / "office.pxl").string());
  for (const std::string& command : {std::string("install --model z410 --name Hall"), "print Office --out " + job}) {
    const HostRun run = Finish(Start(command, "noexec", environment));
    ASSERT_TRUE(WIFEXITED(run.status)) << command << ": " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << command << ": " << run.errors;
    EXPECT_NE(run.errors.find("on a file system mounted noexec"), std::string::npos) << command << ": " << run.errors;
    EXPECT_NE(run.errors.find("set TMPDIR to a folder on a file system that allows execution"), std::string::npos)
        << command << ": " << run.errors;
    EXPECT_TRUE(fs::is_empty(temporary_)) << command << ": the run left its world folder";
  }
  EXPECT_FALSE(fs::exists(work_ / "office.pxl"));
}

}  // namespace
