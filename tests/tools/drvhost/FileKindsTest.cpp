// What drvhost does with each kind of path a user can name for a file it writes or reads:
// an output onto a FIFO, a device, a pipe (standard output's too) or a link is written into
// or through, never replaced, and a user's files beside it are never taken; an input may be
// standard input, a pipe or a FIFO, read once (a FIFO with no writer yet after a word); one
// that never ends or is larger than its kind allows is refused at its limit with its path;
// an empty path is a usage error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "DrvhostFixture.h"
#include "support/FifoReader.h"
#include "support/Waits.h"
#include "support/WatchedProgram.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;
using ::test::FifoReader;

// A run bounded by the hang guard (killed then), so that a run that would never end fails the
// test, saying that it hung, instead of holding it.
HostRun RunWithin(const fs::path& work, const fs::path& state, const std::string& arguments) {
  const fs::path out = work / "bounded-out.txt";
  const fs::path errors = work / "bounded-errors.txt";
  const std::string command = ::test::TimeoutCommand() + " " + Quoted(::test::DrvhostProgram()) + " --state " +
                              Quoted(state.string()) + " " + arguments + " >" + Quoted(out.string()) + " 2>" +
                              Quoted(errors.string());
  const int status = std::system(command.c_str());
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::test::ExpectNotKilledByTimeout(exitStatus, "drvhost " + arguments, {out, errors});
  return {exitStatus, ReadAll(out), ReadAll(errors)};
}

// An installed machine with a DEVMODE file of the printer made once for the suite.
class FileKindsTest : public DrvhostInstalledTest {
 protected:
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove(std::exchange(devMode_, fs::path()), ignored);
    DrvhostInstalledTest::TearDownTestSuite();
  }
  void SetUp() override {
    DrvhostInstalledTest::SetUp();
    if (IsSkipped()) return;
    if (devMode_.empty()) {
      devMode_ = installed_.string() + ".devmode";
      ASSERT_EQ(Run("devmode Office --out " + Quoted(devMode_.string())).status, 0);
    }
    script_ = work_ / "ok.txt";
    std::ofstream(script_) << "ok\n";
  }

  HostRun RunWithin(const std::string& arguments) const { return ::RunWithin(work_, state_, arguments); }

  // A run with its standard output into `out`, whose standard error the test reads as it
  // comes (a WatchedProgram, whose waits the hang guard bounds).
  ::test::ProgramProcess::Start WatchedWithin(const std::string& arguments, const fs::path& out) const {
    return {.words = {"/bin/sh", "-c",
                      "exec " + Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) + " " +
                          arguments},
            .out = out};
  }

  // What the state folder holds, at every depth: each entry's size and time of change.
  struct StateEntry {
    uintmax_t size = 0;
    fs::file_time_type changed;
    bool operator==(const StateEntry&) const = default;
  };
  std::map<fs::path, StateEntry> StateEntries() const {
    std::map<fs::path, StateEntry> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(state_)) {
      entries[entry.path()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    }
    return entries;
  }

  static inline fs::path devMode_;
  fs::path script_;
};

// Each command that writes an output file, with its output at TARGET.
struct OutputCommand {
  const char* name;
  const char* arguments;
};
constexpr OutputCommand kOutputCommands[] = {
    {"devmode", "devmode Office --out TARGET"},
    {"convert", "convert DEVMODE TARGET CDM_CONVERT"},
    {"sheet", "sheet Office --script SCRIPT --out TARGET"},
    {"print", "print Office --pages 1 --out TARGET"},
};

class OutputKindsTest : public FileKindsTest, public ::testing::WithParamInterface<OutputCommand> {
 protected:
  std::string CommandOnto(const fs::path& target) const {
    std::string command = GetParam().arguments;
    for (const auto& [word, path] : {std::pair<std::string, fs::path>{"TARGET", target}, {"DEVMODE", devMode_},
                                     {"SCRIPT", script_}}) {
      const size_t at = command.find(word);
      if (at != std::string::npos) command.replace(at, word.size(), Quoted(path.string()));
    }
    return command;
  }
};

// An output onto a FIFO or a device (a link to the null device: no test needs root) is
// written into, and onto a link goes to the link's target: the FIFO, the device and the link
// stay what they were. A user's own files beside the output and beside the link's target,
// named as a working file once was (X.partial, a file or an empty folder), are neither taken
// nor removed, and no temporary is left.
TEST_P(OutputKindsTest, AnOutputOntoAFifoADeviceOrALinkIsWrittenIntoAndTakesNoFileBesideIt) {
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = work_ / "null";
  fs::create_symlink("/dev/null", device);
  const fs::path outputs = work_ / "outputs";
  fs::create_directories(outputs / "linked.out.partial");
  std::ofstream(outputs / "link.out.partial") << "mine";
  std::ofstream(outputs / "linked.out") << "earlier";
  const fs::path link = outputs / "link.out";
  fs::create_symlink("linked.out", link);
  for (const fs::path& target : {fifo, device, link}) {
    SCOPED_TRACE(target.string());
    FifoReader reader(fifo);
    const HostRun run = RunWithin(CommandOnto(target));
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string read = reader.Finish();
    if (target == fifo) {
      EXPECT_GT(read.size(), 200u) << "the reader gets the output";
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_EQ(fs::read_symlink(device), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_GT(ReadAll(outputs / "linked.out").size(), 200u) << "the link's target gets the output";
  EXPECT_EQ(ReadAll(outputs / "link.out.partial"), "mine");
  EXPECT_TRUE(fs::is_directory(outputs / "linked.out.partial"));
  EXPECT_EQ(std::distance(fs::directory_iterator(outputs), fs::directory_iterator()), 4) << "no temporary is left";
}

// An output onto a file of a kept machine (its state, its lock, reached through a link, a
// module of its file store), or a new file among them (in its file store, reached through a
// link to the store or to the state folder), is refused before anything is done, naming the
// path: the machine stays whole and loads as before, and nothing is added to it.
TEST_P(OutputKindsTest, AnOutputOntoAKeptMachinesOwnFileIsRefused) {
  fs::create_symlink(state_ / "machine.lock", work_ / "lock link");
  fs::create_symlink(state_ / "files", work_ / "store link");
  fs::create_symlink(state_, work_ / "state link");
  const fs::path stored = fs::directory_iterator(state_ / "files")->path();
  const std::map<fs::path, StateEntry> before = StateEntries();
  for (const fs::path& target : {state_ / "machine.state", work_ / "lock link", stored, state_ / "files" / "new.out",
                                 work_ / "store link" / "new.out", work_ / "state link" / "files" / "new.out"}) {
    SCOPED_TRACE(target.string());
    const HostRun run = RunWithin(CommandOnto(target));
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("  where: " + target.string() + "\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("it lies among the files of the machine kept in " + state_.string()), std::string::npos)
        << run.errors;
    EXPECT_TRUE(StateEntries() == before) << "the state folder changed";
  }
  EXPECT_EQ(Run("printers").status, 0);
}

// Reads a descriptor to its end on a thread of its own, as the program a user pipes into.
class Drain {
 public:
  explicit Drain(int descriptor) : descriptor_(descriptor), thread_([this] { Read(); }) {}
  ~Drain() { static_cast<void>(Finish()); }
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;

  std::string Finish() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  void Read() {
    char buffer[4096];
    for (ssize_t got = 0; (got = read(descriptor_, buffer, sizeof buffer)) > 0;) {
      bytes_.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor_);
  }

  int descriptor_;
  std::string bytes_;
  std::thread thread_;
};

// A run whose standard output, standard error and descriptor `piped` (when not -1) are pipes
// the test reads to their ends, bounded by the hang guard as RunWithin is.
struct PipedRun {
  int status = -1;
  std::string out;
  std::string errors;
  std::string piped;
};

PipedRun RunPiped(const fs::path& state, const std::string& arguments, int piped = -1) {
  int out[2], errors[2], extra[2] = {-1, -1};
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(errors), 0);
  if (piped >= 0) {
    EXPECT_EQ(pipe(extra), 0);
  }
  const std::string command = "exec " + ::test::TimeoutCommand() + " " + Quoted(::test::DrvhostProgram()) +
                              " --state " + Quoted(state.string()) + " " + arguments;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (piped >= 0) dup2(extra[1], piped);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (const int end : {out[1], errors[1], extra[1]}) {
    if (end >= 0) close(end);
  }
  Drain outDrain(out[0]);
  Drain errorsDrain(errors[0]);
  std::optional<Drain> extraDrain;
  if (piped >= 0) extraDrain.emplace(extra[0]);
  int status = -1;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  PipedRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, outDrain.Finish(), errorsDrain.Finish(),
               extraDrain ? extraDrain->Finish() : std::string()};
  if (run.status == ::test::kKilledByTimeout) {
    ADD_FAILURE() << "hung: drvhost " << arguments << " had not ended after " << ::test::HangGuardText()
                  << "; timeout killed it. Its standard output:\n"
                  << run.out << "\nIts standard error:\n"
                  << run.errors;
  }
  return run;
}

// An output onto standard output (/dev/stdout, /dev/fd/1) or onto another pipe the run was
// given (/dev/fd/N, as a shell's `>(cmd)` names one) is written into as a FIFO is. Standard
// output then holds the output's bytes alone: the report, in text or JSON, comes on standard
// error. Onto another pipe the report stays on standard output.
TEST_P(OutputKindsTest, AnOutputOntoStandardOutputOrAPipeIsWrittenIntoAndTheReportStaysOut) {
  const std::string command = GetParam().name;
  const fs::path written = work_ / "written.out";
  const HostRun onFile = RunWithin("--json " + CommandOnto(written));
  ASSERT_EQ(onFile.status, 0) << onFile.errors;
  const std::string bytes = ReadAll(written);
  const auto sameOutput = [&](const std::string& got) {
    // A job tells the time it was printed: the same size is as close as two jobs come.
    return command == "print" ? got.size() == bytes.size() : got == bytes;
  };
  for (const std::string stdout : {"/dev/stdout", "/dev/fd/1"}) {
    for (const std::string json : {"", "--json "}) {
      SCOPED_TRACE(stdout + " " + json);
      const PipedRun run = RunPiped(state_, json + CommandOnto(stdout));
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_TRUE(sameOutput(run.out)) << run.out.size() << " bytes, not " << bytes.size();
      EXPECT_NE(run.errors.find(command), std::string::npos) << "the report is on standard error:\n" << run.errors;
      if (!json.empty()) {
        EXPECT_FALSE(nlohmann::json::parse(run.errors, nullptr, false).is_discarded()) << run.errors;
      }
    }
  }
  constexpr int kPiped = 9;
  const PipedRun piped = RunPiped(state_, "--json " + CommandOnto("/dev/fd/" + std::to_string(kPiped)), kPiped);
  EXPECT_EQ(piped.status, 0) << piped.errors;
  EXPECT_TRUE(sameOutput(piped.piped)) << piped.piped.size() << " bytes, not " << bytes.size();
  EXPECT_FALSE(nlohmann::json::parse(piped.out, nullptr, false).is_discarded()) << piped.out;
  EXPECT_EQ(piped.errors, "");
}

// An output onto a FIFO nobody reads yet says once, on standard error, that the run waits
// for a reader and which FIFO; the reader that comes then gets the output whole.
TEST_P(OutputKindsTest, AnOutputOntoAFifoWithNoReaderSaysItWaitsForOne) {
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ::test::WatchedProgram run(WatchedWithin(CommandOnto(fifo), "/dev/null"));
  const std::string notice = "drvhost: waiting for a reader of the FIFO " + fifo.string() + "\n";
  ASSERT_TRUE(run.WaitFor(notice)) << run.Said();
  Drain reader(open(fifo.c_str(), O_RDONLY));
  const int status = run.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.Said();
  EXPECT_GT(reader.Finish().size(), 200u);
  EXPECT_EQ(run.Said(), notice) << "said once, and nothing more";
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, OutputKindsTest, ::testing::ValuesIn(kOutputCommands),
                         [](const ::testing::TestParamInfo<OutputCommand>& info) { return info.param.name; });

// Every file argument given an input that never ends (the endless device) or one larger
// than its kind allows is refused at its limit with status 1, naming the path and the
// limit (and, for the device, the bytes read: one past the limit); nothing is written and
// the machine is as it was.
TEST_F(FileKindsTest, AnInputThatNeverEndsOrIsTooLargeIsRefusedAtItsLimit) {
  const fs::path endless = work_ / "endless";
  fs::create_symlink("/dev/zero", endless);
  const fs::path huge = work_ / "huge";
  std::ofstream(huge).close();
  fs::resize_file(huge, uint64_t{2} << 30);  // sparse: costs no disk
  const std::string kept = ReadAll(state_ / "machine.state");
  const fs::path out = work_ / "out.devmode";
  for (const fs::path& input : {endless, huge}) {
    const std::string in = Quoted(input.string());
    const struct {
      std::string command;
      std::string limit;
      std::string read;
    } cases[] = {
        {"query Office --devmode " + in, "65756 bytes", "reading stopped after 65757"},
        {"print Office --devmode " + in + " --out " + Quoted(out.string()), "65756 bytes", "reading stopped after 65757"},
        {"convert " + in + " " + Quoted(out.string()) + " CDM_CONVERT", "65756 bytes", "reading stopped after 65757"},
        {"sheet Office --script " + in + " --out " + Quoted(out.string()), "1048576 bytes",
         "reading stopped after 1048577"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.command);
      const HostRun run = RunWithin(c.command);
      EXPECT_EQ(run.status, 1) << run.errors;
      EXPECT_NE(run.errors.find("  where: " + input.string() + "\n"), std::string::npos) << run.errors;
      EXPECT_NE(run.errors.find(c.limit), std::string::npos) << run.errors;
      EXPECT_EQ(run.errors.find(c.read) != std::string::npos, input == endless) << run.errors;
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(ReadAll(state_ / "machine.state"), kept);
    }
  }
}

// A run whose command line goes through bash, with DRVHOST standing for drvhost on the test's
// machine, bounded by the hang guard as RunWithin is: for the pipes and process
// substitutions a user gives the host.
HostRun RunInBash(const fs::path& work, const fs::path& state, std::string line) {
  const std::string host =
      ::test::TimeoutCommand() + " " + Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state.string());
  line.replace(line.find("DRVHOST"), 7, host);
  const fs::path out = work / "bash-out.txt";
  const fs::path errors = work / "bash-errors.txt";
  const std::string command =
      "bash -c " + Quoted(line) + " </dev/null >" + Quoted(out.string()) + " 2>" + Quoted(errors.string());
  const int status = std::system(command.c_str());
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::test::ExpectNotKilledByTimeout(exitStatus, line, {out, errors});
  return {exitStatus, ReadAll(out), ReadAll(errors)};
}

// Every input may come from standard input (-, /dev/stdin), a pipe or a process
// substitution (<(...)): it is read once, front to back, and the command does with it what
// it does with the same bytes in a file. Read twice, the pipe would give the second read
// nothing.
TEST_F(FileKindsTest, AnInputFromStandardInputOrAPipeIsReadOnce) {
  const std::string devMode = Quoted(devMode_.string());
  const std::string script = Quoted(script_.string());
  const fs::path out = work_ / "out";
  const fs::path converted = work_ / "converted";
  const std::string to = Quoted(out.string());
  const struct {
    std::string line;
    std::string reported;  // in the report
    fs::path written;      // empty: none
  } cases[] = {
      {"cat " + devMode + " | DRVHOST query Office --devmode -", "printable: true", {}},
      {"cat " + devMode + " | DRVHOST query Office --devmode /dev/stdin", "printable: true", {}},
      {"DRVHOST convert <(cat " + devMode + ") " + Quoted(converted.string()) + " CDM_CONVERT", "CDM_CONVERT",
       converted},
      {"cat " + script + " | DRVHOST sheet Office --script - --out " + to, "sheet", out},
      {"cat " + devMode + " | DRVHOST print Office --devmode - --pages 1 --out " + to, "pages: 1", out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(out);
    const HostRun run = RunInBash(work_, state_, c.line);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.out.find(c.reported), std::string::npos) << run.out;
    if (!c.written.empty()) {
      EXPECT_GT(ReadAll(c.written).size(), 220u);
    }
  }
  ASSERT_EQ(RunInBash(work_, state_, "DRVHOST convert " + devMode + " " + to + " CDM_CONVERT").status, 0);
  EXPECT_TRUE(ReadAll(converted) == ReadAll(out)) << "converted from a pipe as from the file";
}

// An input from a FIFO that nobody writes yet makes the run say once, on standard error,
// that it waits for a writer and of which FIFO; the bytes the writer then gives are read,
// and the run goes on as from a file.
TEST_F(FileKindsTest, AnInputFromAFifoWithNoWriterSaysItWaitsForOne) {
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ::test::WatchedProgram run(WatchedWithin("query Office --devmode " + Quoted(fifo.string()), work_ / "fifo-out.txt"));
  const std::string notice = "drvhost: waiting for a writer of the FIFO " + fifo.string() + "\n";
  ASSERT_TRUE(run.WaitFor(notice)) << run.Said();
  {
    std::ofstream writer(fifo, std::ios::binary);
    writer << ReadAll(devMode_);
  }
  const int status = run.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.Said();
  EXPECT_NE(ReadAll(work_ / "fifo-out.txt").find("printable: true"), std::string::npos);
  EXPECT_EQ(run.Said(), notice) << "said once, and nothing more";
}

// An empty path is no file: each file argument given one is a usage error, before anything
// is done.
TEST_F(DrvhostProcessTest, AnEmptyPathIsAUsageError) {
  const std::string file = Quoted((work_ / "office.devmode").string());
  const std::string commands[] = {
      "devmode Office --out ''",
      "sheet Office --out ''",
      "sheet Office --png ''",
      "sheet Office --script ''",
      "print Office --out ''",
      "print Office --devmode '' --out " + file,
      "query Office --devmode ''",
      "convert '' " + file + " CDM_CONVERT",
      "convert " + file + " '' CDM_CONVERT",
      "--modules '' install",
      "--models '' install",
  };
  for (const std::string& command : commands) ExpectUsageError(command, "is empty");
  EXPECT_FALSE(fs::exists(work_ / "office.devmode"));
}

// A driver data file on the medium is read only when it is a regular file: installing a
// FIFO of a model's name is refused at once, naming it.
TEST_F(DrvhostProcessTest, AModelThatIsNoRegularFileIsRefusedByName) {
  if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
  const fs::path models = work_ / "models";
  fs::create_directories(models);
  fs::copy_file(fs::path(::test::ModelDir()) / "z410.gpd", models / "z410.gpd");
  ASSERT_EQ(mkfifo((models / "endless.gpd").c_str(), 0600), 0);
  const HostRun run = RunWithin(work_, state_, "--models " + Quoted(models.string()) + " install --model endless");
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("  where: " + (models / "endless.gpd").string() + "\n"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("not a regular file: a FIFO"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(state_));
}

// A picture folder reached through a link takes the pictures, and the link stays. What
// names no folder is refused as every folder argument is (CommandLineTest).
TEST_F(FileKindsTest, APictureFolderReachedThroughALinkTakesThePictures) {
  const fs::path pictures = work_ / "pictures";
  fs::create_directories(pictures);
  fs::create_symlink("pictures", work_ / "to pictures");
  const HostRun linked = Run("sheet Office --page 0 --png " + Quoted((work_ / "to pictures").string()));
  EXPECT_EQ(linked.status, 0) << linked.errors;
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_symlink(work_ / "to pictures"));
}

// A picture folder that lies, links followed, in a kept machine's file store (the store, a
// folder not yet made inside it, either reached through a link) is refused before anything
// is done, naming it: nothing is added to the machine.
TEST_F(FileKindsTest, APictureFolderInAKeptMachinesStoreIsRefused) {
  fs::create_symlink(state_ / "files", work_ / "store link");
  const std::map<fs::path, StateEntry> before = StateEntries();
  for (const fs::path& folder : {state_ / "files", state_ / "files" / "pictures", work_ / "store link",
                                 work_ / "store link" / "pictures"}) {
    SCOPED_TRACE(folder.string());
    const HostRun run = RunWithin("sheet Office --page 0 --png " + Quoted(folder.string()));
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("  where: " + folder.string() + "\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("it lies among the files of the machine kept in " + state_.string()), std::string::npos)
        << run.errors;
    EXPECT_TRUE(StateEntries() == before) << "the state folder changed";
  }
}

// A run whose standard output is `out` (a descriptor of the caller's), in its own temporary
// folder, bounded by the hang guard as RunWithin is; what it wrote to standard output is not
// kept.
HostRun RunWritingTo(int out, const fs::path& work, const fs::path& state, const fs::path& temporary,
                     const std::string& arguments) {
  const fs::path errors = work / "piped-errors.txt";
  const std::string command = "exec env TMPDIR=" + Quoted(temporary.string()) + " " + ::test::TimeoutCommand() + " " +
                              Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state.string()) + " " +
                              arguments + " 2>" + Quoted(errors.string());
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::test::ExpectNotKilledByTimeout(exitStatus, "drvhost " + arguments, {errors});
  return {exitStatus, "", ReadAll(errors)};
}

// A path is shown as the user gave it, but never raw: its line breaks, escape sequences and
// bytes of no character are written \xNN wherever the report names it (a failure's where,
// a result's file), in text and in JSON alike, and the JSON stays valid.
TEST_F(FileKindsTest, APathIsShownWithItsControlsAndStrayBytesEscaped) {
  const std::string odd = "a\nb\x1b[7mc\xff";
  const std::string shown = "a\\x0Ab\\x1B[7mc\\xFF";
  const fs::path missingFolder = work_ / (odd + "-missing") / "job.pxl";
  const fs::path job = work_ / (odd + ".pxl");
  const auto noRawByte = [](const std::string& text) {
    return text.find('\x1b') == std::string::npos && text.find('\xff') == std::string::npos;
  };

  const HostRun failed = Run("print Office --out " + Quoted(missingFolder.string()));
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.errors.find("  where: " + work_.string() + "/" + shown + "-missing/job.pxl\n"), std::string::npos)
      << failed.errors;
  EXPECT_TRUE(noRawByte(failed.errors)) << failed.errors;
  const HostRun failedJson = Run("--json print Office --out " + Quoted(missingFolder.string()));
  const nlohmann::json failure = nlohmann::json::parse(failedJson.out, nullptr, false);
  ASSERT_FALSE(failure.is_discarded()) << failedJson.out;
  EXPECT_EQ(failure["failure"]["where"], work_.string() + "/" + shown + "-missing/job.pxl");

  const HostRun printed = Run("print Office --pages 1 --out " + Quoted(job.string()));
  EXPECT_EQ(printed.status, 0) << printed.errors;
  EXPECT_TRUE(fs::is_regular_file(job));
  EXPECT_NE(printed.out.find("file: " + work_.string() + "/" + shown + ".pxl\n"), std::string::npos) << printed.out;
  EXPECT_TRUE(noRawByte(printed.out)) << printed.out;
}

// A reader that leaves before the run has written everything (a FIFO's, or standard
// output's, as `drvhost ... | head` does) fails the run with status 1, saying what could
// not be written; the run still cleans up after itself, leaving no world folder.
TEST_F(FileKindsTest, AReaderThatLeavesEarlyFailsTheRunWhichLeavesNothingBehind) {
  const fs::path temporary = work_ / "tmp";
  fs::create_directories(temporary);
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread reader([&fifo] {
    const int descriptor = open(fifo.c_str(), O_RDONLY);
    char first[100];
    static_cast<void>(read(descriptor, first, sizeof first));
    close(descriptor);
  });
  const int discard = open("/dev/null", O_WRONLY);
  const HostRun job = RunWritingTo(discard, work_, state_, temporary,
                                   "print Office --pages 100 --out " + Quoted(fifo.string()));
  close(discard);
  reader.join();
  EXPECT_EQ(job.status, 1) << job.errors;
  EXPECT_NE(job.errors.find(fifo.string()), std::string::npos) << job.errors;
  EXPECT_NE(job.errors.find("Broken pipe"), std::string::npos) << job.errors;
  EXPECT_TRUE(fs::is_fifo(fifo));

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  close(pipe[0]);
  const HostRun report = RunWritingTo(pipe[1], work_, state_, temporary, "caps Office");
  close(pipe[1]);
  EXPECT_EQ(report.status, 1) << report.errors;
  EXPECT_NE(report.errors.find("drvhost: FAILED: writing the report\n  where: standard output\n"), std::string::npos)
      << report.errors;
  EXPECT_TRUE(fs::is_empty(temporary)) << "a run's world folder is left behind";
}

// A standard output (or error) its caller closed is taken by no file the run opens: the
// report, or a job onto /dev/stdout, never lands in the kept machine's lock or another file
// of the machine. A report or an output that cannot be written fails the run, as onto a
// pipe with no reader; the machine's files are as they were, and the lock holds only its process id.
TEST_F(FileKindsTest, AClosedStandardOutputTakesNoFileOfTheRun) {
  const fs::path lock = state_ / "machine.lock";
  const std::string errors = Quoted((work_ / "errors.txt").string());
  const std::vector<std::string> runs = {"printers >&-", "printers >&- 2>&-", "--json caps Office 2 <&- >&-",
                                         "print Office --pages 1 --out /dev/stdout >&- 2>" + errors};
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    auto before = StateEntries();
    before.erase(lock);
    const std::string command = Quoted(::test::DrvhostProgram()) + " --state " + Quoted(state_.string()) + " " + run;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    auto after = StateEntries();
    after.erase(lock);
    EXPECT_EQ(before, after);
    const std::string held = ReadAll(lock);
    EXPECT_EQ(held.find_first_not_of("0123456789\n"), std::string::npos) << held.substr(0, 200);
  }
  // The job onto the closed standard output is refused before any work, naming why.
  EXPECT_NE(ReadAll(work_ / "errors.txt").find("standard output is closed"), std::string::npos)
      << ReadAll(work_ / "errors.txt");
  EXPECT_EQ(Run("printers").status, 0);
}

}  // namespace
