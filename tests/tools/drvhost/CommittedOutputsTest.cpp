// A run of drvhost commits its outputs together once it has succeeded (a job with its
// pictures, a DEVMODE once the machine is kept): a run that fails after it made an output,
// in any way, leaves each output as it was. The Ghostscript that renders the pictures ends
// with an interrupted run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DrvhostFixture.h"
#include "drvhost/PictureRecord.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/PngFile.h"
#include "support/Waits.h"
#include "support/WatchedProgram.h"

namespace fs = std::filesystem;

namespace committedoutputstest {

using namespace drvhosttest;

constexpr char kPostScriptModel[] = "z410ps";

// The outputs before the run: an earlier job with its two pictures, and a DEVMODE file.
const std::map<std::string, std::string> kEarlier = {{"j.ps", "an earlier job"},
                                                     {"j-1.png", "an earlier job's first page"},
                                                     {"j-3.png", "an earlier job's third page"},
                                                     {"x.devmode", "an earlier DEVMODE"}};

// A machine with "Office" (model z410) and the PostScript printer "Office PS", installed once.
class CommittedOutputsTest : public DrvhostInstalledTest {
 protected:
  static void SetUpTestSuite() {
    DrvhostInstalledTest::SetUpTestSuite();
    if (!installedOk_ || !PostScriptModelBuilt()) return;
    const std::string command = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(installed_.string()) +
                                " --models " + Quoted(::test::TestModelDir()) +
                                " install --model z410ps --name 'Office PS' >/dev/null";
    installedOk_ = std::system(command.c_str()) == 0;
  }
  void SetUp() override {
    if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
    DrvhostInstalledTest::SetUp();
    if (IsSkipped()) return;
    outputs_ = work_ / "outputs";
    std::ofstream(work_ / "ok.txt") << "ok\n";
  }

  static bool PostScriptModelBuilt() {
    return fs::exists(fs::path(::test::TestModelDir()) / (std::string(kPostScriptModel) + ".gpd"));
  }

  void PlaceEarlierOutputs() const {
    fs::remove_all(outputs_);
    fs::create_directories(outputs_);
    for (const auto& [name, text] : kEarlier) std::ofstream(outputs_ / name) << text;
  }

  // Every output as it was before the run, and nothing beside them but `also`, even after a
  // kill: no temporary.
  void ExpectEarlierOutputs(const std::string& also = "j-2.png") const {
    for (const auto& [name, text] : kEarlier) EXPECT_TRUE(ReadAll(outputs_ / name) == text) << name << " was replaced";
    for (const fs::directory_entry& entry : fs::directory_iterator(outputs_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(kEarlier.count(name) != 0 || name == also) << name;
    }
  }

  // A run whose standard error the test reads as it comes (a WatchedProgram).
  ::test::ProgramProcess::Start Watched(const std::string& arguments) const {
    return {.words = {"/bin/sh", "-c",
                      "exec " + Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) + " " +
                          arguments},
            .out = work_ / "watched-out.txt"};
  }

  fs::path outputs_;
};

// Each way a run can fail once an output is made: a later output that cannot be written (a
// page's picture whose name is a folder), a step after the outputs that fails (Ghostscript
// refusing the job), the machine that cannot be kept after the sheet gave its DEVMODE (its
// fresh mark is a folder that holds something, as a full disk refuses the save), and a run
// interrupted or killed outright while a page's picture waits for its FIFO's reader. The
// job, its pictures and the DEVMODE file keep what they held; the machine loads as before.
TEST_F(CommittedOutputsTest, ARunThatFailsLeavesEachOutputAsItWas) {
  const fs::path programs = work_ / "programs";
  fs::create_directories(programs);
  std::ofstream(programs / "gs") << "#!/bin/sh\necho 'Error: /undefined in O'\nexit 1\n";
  fs::permissions(programs / "gs", fs::perms::owner_all);
  const std::string print = "print 'Office PS' --pages 2 --out " + Quoted((work_ / "outputs" / "j.ps").string());
  const std::string sheet = "sheet Office --script " + Quoted((work_ / "ok.txt").string()) + " --out " +
                            Quoted((work_ / "outputs" / "x.devmode").string());
  const fs::path secondPicture = work_ / "outputs" / "j-2.png";
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::string environment;
    std::string command;
    std::string failure;       // on standard error of a run that ends by itself
    std::optional<int> signal; // sent once the run says it waits for the FIFO's reader
  } cases[] = {
      {"a page's picture is a folder", [&] { fs::create_directories(secondPicture); }, "", print,
       "saving a page's picture", std::nullopt},
      {"Ghostscript refuses the job", [] {}, "PATH=" + Quoted(programs.string() + ":/usr/bin:/bin"), print,
       "rendering the job's pages with Ghostscript", std::nullopt},
      {"the machine cannot be kept", [&] { fs::create_directories(state_ / "machine.fresh" / "in the way"); }, "",
       sheet, "keeping the machine", std::nullopt},
      {"interrupted", [&] { ASSERT_EQ(mkfifo(secondPicture.c_str(), 0600), 0); }, "", print, "", SIGTERM},
      {"killed outright", [&] { ASSERT_EQ(mkfifo(secondPicture.c_str(), 0600), 0); }, "", print, "", SIGKILL},
  };
  const std::string kept = ReadAll(state_ / "machine.state");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceEarlierOutputs();
    fs::remove_all(state_ / "machine.fresh");
    c.setUp();
    if (c.signal) {
      ::test::WatchedProgram run(Watched(c.command));
      ASSERT_TRUE(run.WaitFor("waiting for a reader of the FIFO " + secondPicture.string() + "\n")) << run.Said();
      ::kill(run.Pid(), *c.signal);
      const int status = run.Finish();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == *c.signal) << status;
    } else {
      const HostRun run = Finish(Start(c.command, "run", c.environment));
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status << run.out << run.errors;
      EXPECT_NE(run.errors.find(c.failure), std::string::npos) << run.errors;
    }
    ExpectEarlierOutputs();
    fs::remove_all(state_ / "machine.fresh");
    EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
    EXPECT_EQ(Run("printers").status, 0);
  }
}

// A print onto names not taken yet, killed outright while its job and first page's picture
// wait for the commit (the second page's picture waits for its FIFO's reader), leaves
// nothing beside the outputs: their bytes were in files with no name.
TEST_F(CommittedOutputsTest, ARunKilledOutrightLeavesNothingBesideTheNewNamesItHeld) {
  PlaceEarlierOutputs();
  const fs::path secondPicture = outputs_ / "new-2.png";
  ASSERT_EQ(mkfifo(secondPicture.c_str(), 0600), 0);
  ::test::WatchedProgram run(Watched("print 'Office PS' --pages 2 --out " + Quoted((outputs_ / "new.ps").string())));
  ASSERT_TRUE(run.WaitFor("waiting for a reader of the FIFO " + secondPicture.string() + "\n")) << run.Said();
  ::kill(run.Pid(), SIGKILL);
  const int status = run.Finish();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ExpectEarlierOutputs("new-2.png");
}

// What a folder holds: each entry's bytes, or the target of a link.
std::map<std::string, std::string> Held(const fs::path& folder) {
  std::map<std::string, std::string> held;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path& path = entry.path();
    held[path.filename().string()] = fs::is_symlink(path) ? "-> " + fs::read_symlink(path).string() : ReadAll(path);
  }
  return held;
}

// A page's picture that is, links followed, one of the run's inputs (the sheet's script, the
// DEVMODE the job prints with) or another of its outputs (the sheet's DEVMODE, another
// picture, the job) is refused with status 1, naming both, and so is one that is another name
// of a file of a machine kept elsewhere (a state): print's pictures before any work, as their
// names are known from the job's, and the sheet's once the page's title names its picture.
// Nothing is written: every file of the folder, links and their targets, stays as it was.
TEST_F(CommittedOutputsTest, APictureThatIsAnInputAnotherOutputOrAMachinesFileIsRefusedAndNothingIsWritten) {
  ASSERT_EQ(Run("devmode Office --out " + Quoted((work_ / "office.devmode").string())).status, 0);
  const auto in = [this](const std::string& name) { return (outputs_ / name).string(); };
  const std::string script = " --script " + Quoted((work_ / "ok.txt").string());
  const std::string sheet = "sheet Office --png " + Quoted(outputs_.string());
  const std::string print = "print 'Office PS' --pages 2 --out " + Quoted(in("j.ps"));
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::string command;
    std::string picture;
    std::string why;
    bool beforeAnyWork;
  } cases[] = {
      {"the sheet's script", [&] { std::ofstream(in("document-1-effects.png")) << "ok\n"; },
       sheet + " --script " + Quoted(in("document-1-effects.png")) + " --out " + Quoted(in("x.devmode")),
       in("document-1-effects.png"), "it is the same file as the input " + in("document-1-effects.png"), false},
      {"the sheet's DEVMODE", [&] { std::ofstream(in("document-0-finishing.png")) << "an earlier picture"; },
       sheet + script + " --out " + Quoted(in("document-0-finishing.png")), in("document-0-finishing.png"),
       "it is the same file as the output " + in("document-0-finishing.png"), false},
      {"a link to another picture", [&] { fs::create_symlink("document-0-finishing.png", in("document-1-effects.png")); },
       sheet + script, in("document-1-effects.png"),
       "it is the same file as the output " + in("document-0-finishing.png"), false},
      {"the job's DEVMODE", [&] { fs::copy_file(work_ / "office.devmode", in("j-1.png"), fs::copy_options::overwrite_existing); },
       print + " --devmode " + Quoted(in("j-1.png")), in("j-1.png"),
       "it is the same file as the input " + in("j-1.png"), true},
      {"the job", [&] { fs::create_hard_link(in("j.ps"), in("j-2.png")); }, print, in("j-2.png"),
       "it is the same file as the output " + in("j.ps"), true},
      {"a machine's state kept elsewhere",
       [&] {
         const fs::path elsewhere = work_ / "elsewhere" / "machine.state";
         fs::create_directories(elsewhere.parent_path());
         fs::copy_file(state_ / "machine.state", elsewhere, fs::copy_options::overwrite_existing);
         fs::create_hard_link(elsewhere, in("j-2.png"));
       },
       print, in("j-2.png"), "it has 2 names and holds a kept machine's state", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceEarlierOutputs();
    c.setUp();
    const std::map<std::string, std::string> before = Held(outputs_);
    const HostRun run = Run(c.command);
    EXPECT_EQ(run.status, 1) << run.out << run.errors;
    EXPECT_NE(run.errors.find("  where: " + c.picture + "\n  why:   " + c.why), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.out.find("machine"), c.beforeAnyWork ? std::string::npos : 0) << run.out;
    EXPECT_TRUE(Held(outputs_) == before) << "the run wrote into its folder";
  }
}

// A run that succeeds commits the job with its pictures, and the pictures of the earlier,
// longer job that the new ones do not replace go with them (a picture goes by the record
// drvhost wrote into it, here that of the earlier job's third page).
TEST_F(CommittedOutputsTest, ARunThatSucceedsCommitsTheJobWithItsPictures) {
  PlaceEarlierOutputs();
  std::string problem;
  ASSERT_TRUE(plat::PngFile::Save(plat::GdiBitmap(2, 2, 32), (work_ / "plain.png").string(), problem)) << problem;
  const std::string plain = ReadAll(work_ / "plain.png");
  const std::optional<std::vector<uint8_t>> earlier =
      PictureRecord((fs::canonical(outputs_) / "j.ps").string(), 3).Marked(std::span(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
  ASSERT_TRUE(earlier.has_value());
  std::ofstream(outputs_ / "j-3.png", std::ios::binary).write(reinterpret_cast<const char*>(earlier->data()),
                                                               static_cast<std::streamsize>(earlier->size()));
  const HostRun run = Run("print 'Office PS' --pages 2 --out " + Quoted((outputs_ / "j.ps").string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_NE(ReadAll(outputs_ / "j.ps"), kEarlier.at("j.ps"));
  for (const char* picture : {"j-1.png", "j-2.png"}) EXPECT_EQ(ReadAll(outputs_ / picture).substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists(outputs_ / "j-3.png"));
  EXPECT_EQ(ReadAll(outputs_ / "x.devmode"), kEarlier.at("x.devmode"));
}

// Ghostscript starts with the signals as drvhost found them (SIGHUP ignored under nohup,
// the others by default), and a run interrupted while Ghostscript renders stops it before it
// ends by the signal. The Ghostscript is a stand-in that tells its pid and the signals it
// ignores, then renders for ever.
TEST_F(CommittedOutputsTest, AnInterruptedRunStopsTheGhostscriptItStarted) {
  const fs::path programs = work_ / "programs";
  const fs::path told = work_ / "ghostscript.txt";
  fs::create_directories(programs);
  std::ofstream(programs / "gs") << "#!/bin/sh\necho \"$$ $(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\" >"
                                 << Quoted(told.string() + ".new") << " && mv " << Quoted(told.string() + ".new") << " "
                                 << Quoted(told.string()) << " && exec sleep 600\n";
  fs::permissions(programs / "gs", fs::perms::owner_all);
  fs::create_directories(outputs_);
  ::test::ProgramProcess run({{::test::DrvhostProgram(), "--state", state_.string(), "print", "Office PS", "--out",
                               (outputs_ / "j.ps").string()},
                              work_ / "run-out.txt",
                              work_ / "run-errors.txt",
                              {"PATH=" + programs.string() + ":/usr/bin:/bin"},
                              {SIGHUP}});
  ASSERT_TRUE(drvhosttest::WaitForMoment(run.Pid(), "the start of Ghostscript", [&] { return fs::exists(told); },
                                         {work_ / "run-out.txt", work_ / "run-errors.txt"}));
  std::istringstream ghostscript(ReadAll(told));
  pid_t process = 0;
  unsigned long long ignored = 0;
  ghostscript >> process >> std::hex >> ignored;
  const auto ignores = [ignored](int signal) { return (ignored >> (signal - 1) & 1) != 0; };
  EXPECT_TRUE(ignores(SIGHUP));
  EXPECT_FALSE(ignores(SIGINT) || ignores(SIGTERM) || ignores(SIGPIPE)) << std::hex << ignored;
  ASSERT_EQ(::kill(run.Pid(), SIGTERM), 0);
  const int status = run.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(process))) << "Ghostscript is left running";
  if (fs::exists("/proc/" + std::to_string(process))) ::kill(process, SIGKILL);
}

// A report that cannot be delivered fails the run before its outputs take their places,
// naming what happened: a closed standard output as closed, a pipe whose reader has gone as
// one, a full disk by its error. The job with its pictures and the DEVMODE file keep what
// they held, and no temporary is left.
TEST_F(CommittedOutputsTest, AReportThatCannotBeDeliveredLeavesEveryOutputAsItWas) {
  const std::string devmode = "devmode Office --out " + Quoted((outputs_ / "x.devmode").string());
  const std::string print = "print 'Office PS' --pages 2 --out " + Quoted((outputs_ / "j.ps").string());
  const struct {
    const char* name;
    std::string command;
    std::string redirection;  // of standard output; empty: a pipe whose reader has gone
    std::string why;
  } cases[] = {
      {"a DEVMODE, standard output closed", devmode, ">&-", "standard output is closed"},
      {"a job, standard output closed", print, ">&-", "standard output is closed"},
      {"a DEVMODE, a pipe whose reader has gone", devmode, "", "standard output is a pipe whose reader has gone"},
      {"a DEVMODE, a full disk", devmode, ">/dev/full", "No space left on device"},
  };
  const fs::path errors = work_ / "undelivered-errors.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceEarlierOutputs();
    const std::string command = "exec " + Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) +
                                " " + c.command + " " + c.redirection + " 2>" + Quoted(errors.string());
    int readerGone[2];
    ASSERT_EQ(::pipe(readerGone), 0);
    ::close(readerGone[0]);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(readerGone[1], STDOUT_FILENO);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(readerGone[1]);
    const int status = ::test::WaitForEnd(child, "drvhost " + c.command, {errors});
    const std::string said = ReadAll(errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << said;
    EXPECT_NE(said.find("FAILED: writing the report"), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    if (c.why.find("pipe") == std::string::npos) {
      EXPECT_EQ(said.find("pipe"), std::string::npos) << "no pipe was involved:\n" << said;
    }
    ExpectEarlierOutputs();
  }
}

// A pipe whose buffer is a page and full: a write into it waits until the test reads.
struct FullPipe {
  FullPipe() {
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    EXPECT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    const int flags = ::fcntl(ends[1], F_GETFL);
    ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    const std::string filling(4096, '.');
    while (::write(ends[1], filling.data(), filling.size()) > 0) {
    }
    ::fcntl(ends[1], F_SETFL, flags);
  }
  ~FullPipe() {
    for (const int end : ends) ::close(end);
  }
  std::string ReadToTheEnd() {
    ::close(std::exchange(ends[1], -1));
    std::string text;
    char piece[4096];
    for (ssize_t got; (got = ::read(ends[0], piece, sizeof piece)) != 0;) {
      if (got > 0) text.append(piece, static_cast<size_t>(got));
      if (got < 0 && errno != EINTR) break;
    }
    return text;
  }
  int ends[2] = {-1, -1};
};

// Whether the process's main thread waits in a write to its standard output.
bool WritesStandardOutput(pid_t process) {
  std::ifstream call("/proc/" + std::to_string(process) + "/syscall");
  std::string number;
  std::string descriptor;
  call >> number >> descriptor;
  return number == std::to_string(SYS_write) && descriptor == "0x1";
}

// An output that cannot take its place once the report is delivered (a folder a user made
// in its name meanwhile) fails the run with status 1, said on standard error after the
// report, which was whole; the folder keeps what the user put there and no temporary stays.
TEST_F(CommittedOutputsTest, ACommitThatFailsAfterTheReportSaysSoAfterIt) {
  PlaceEarlierOutputs();
  const fs::path fresh = outputs_ / "fresh.devmode";
  const fs::path errors = work_ / "commit-errors.txt";
  const std::string command = "exec " + Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) +
                              " devmode Office --out " + Quoted(fresh.string()) + " 2>" + Quoted(errors.string());
  FullPipe report;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(report.ends[1], STDOUT_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Nothing tells from outside that a process waits in a write: its system call is looked at
  // again and again.
  if (!::test::PollUntil([&] { return WritesStandardOutput(child) || ::test::HasEnded(child); }) ||
      !WritesStandardOutput(child)) {
    ::kill(child, SIGKILL);
    static_cast<void>(::test::WaitForEnd(child, "drvhost devmode"));
    FAIL() << "the run did not come to write its report into the full pipe within " << ::test::HangGuardText()
           << " (it hung, or ended first); what it printed:\n"
           << ::test::Shown({errors});
  }
  fs::create_directory(fresh);
  std::ofstream(fresh / "mine.txt") << "a user's file";
  const std::string said = report.ReadToTheEnd();
  const int status = ::test::WaitForEnd(child, "drvhost devmode", {errors});
  const std::string complained = ReadAll(errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << complained;
  EXPECT_NE(said.find("devmode"), std::string::npos) << "the report is whole:\n" << said;
  EXPECT_NE(complained.find("FAILED: committing the run's outputs, after the report above"), std::string::npos)
      << complained;
  EXPECT_NE(complained.find("fresh.devmode"), std::string::npos) << complained;
  EXPECT_EQ(ReadAll(fresh / "mine.txt"), "a user's file");
  fs::remove_all(fresh);
  ExpectEarlierOutputs();
}

}  // namespace committedoutputstest
