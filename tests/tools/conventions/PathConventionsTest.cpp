// Every path argument of every program a user runs (drvhost, modelgen, layercheck, the
// scripts), as each program declares it (--path-arguments), walked through every situation of
// the project's conventions for paths (../shared/unix-conventions.md) that applies to its
// kind: one table of rows (what the path is, who runs, how signals are disposed) against the
// declared arguments, each cell one run of the argument's example command line. The outcome
// each row expects is what `cp` and `cat` give there; where the project chooses otherwise,
// docs/decisions.md says why. A new argument joins the table by its declaration alone.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/BuildPaths.h"
#include "tools/conventions/ConventionCell.h"
#include "tools/conventions/DeclaredPath.h"
#include "tools/conventions/RunHold.h"

namespace fs = std::filesystem;

namespace conventionstest {
namespace {

// The kinds of path a row applies to.
enum Kinds : unsigned {
  kOutput = 1,
  kInput = 2,
  kFolderRead = 4,
  kFolderWritten = 8,
  kState = 16,
  kFolders = kFolderRead | kFolderWritten | kState,
  kEvery = kOutput | kInput | kFolders,
};

unsigned KindOf(const DeclaredPath& path) {
  if (path.IsOutput()) return kOutput;
  if (path.IsInput()) return kInput;
  if (path.kind == "folder read") return kFolderRead;
  if (path.kind == "folder written into") return kFolderWritten;
  return kState;
}

// Who runs a row's cells: root can write any file, so rows about permissions run as the
// ordinary user alone.
enum class Users { Both, RootOnly, OrdinaryOnly };
// What a row needs beside the argument: another input of the command (the file an output
// must not overwrite), or a place to hold a run at to signal it (RunHold).
enum class Needs { Nothing, AnInput, AHold, AState };

struct Row {
  const char* name;
  unsigned kinds;
  Users users;
  Needs needs;
  std::function<void(ConventionCell&)> play;
};

constexpr const char* kOld = "the bytes the file held before the run\n";

// The output under test, made a regular file holding kOld.
fs::path OldOutput(ConventionCell& cell) {
  const fs::path output = cell.ValidPath();
  WriteFile(output, kOld);
  return output;
}

// A file of the cell that a descriptor redirection or `>>` appends to, holding "H\n".
fs::path Headed(ConventionCell& cell, const char* name) {
  const fs::path file = cell.Folder() / name;
  WriteFile(file, "H\n");
  return file;
}

void ExpectHeadedThenBytes(const fs::path& file) {
  const std::string held = ReadFile(file);
  EXPECT_EQ(held.substr(0, 2), "H\n") << "the bytes written before the run were lost";
  EXPECT_GT(held.size(), 2u) << "the output's bytes did not follow them";
}

void ExpectSucceeded(const Outcome& outcome) { EXPECT_TRUE(outcome.Exited(0)) << outcome; }

void ExpectNamedRefusal(const Outcome& outcome, const std::string& name) {
  EXPECT_TRUE(outcome.Exited(1)) << outcome;
  EXPECT_NE(outcome.errors.find(name), std::string::npos) << "the refusal does not name " << name << "\n" << outcome;
}

struct Inode {
  ino_t inode;
  uid_t owner;
  mode_t mode;
  nlink_t links;
};

Inode InodeOf(const fs::path& path) {
  struct stat status{};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return {status.st_ino, status.st_uid, status.st_mode, status.st_nlink};
}

// A run held (RunHold, where `at` chooses) and sent `signal` while it works: under
// `disposition`.
void PlaySignal(ConventionCell& cell, Disposition disposition, int signal,
                std::optional<RunHold::At> (*at)(const DeclaredPath&) = &RunHold::For) {
  RunHold hold(cell, *at(cell.Argument()));
  const bool output = cell.Argument().IsOutput() && !hold.StandsFor(cell.Argument());
  if (output) OldOutput(cell);
  const std::set<std::string> before = [&] {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(cell.Folder())) names.insert(entry.path().filename());
    return names;
  }();
  const bool ignored = disposition != Disposition::Default;
  bool reached = false;
  const Outcome outcome = cell.Run(disposition, [&](pid_t run) {
    reached = hold.Reached(run);
    if (!reached) return;
    ::kill(run, signal);
    if (ignored) {
      hold.Release();
      return;
    }
    // The default disposition ends the run while it is still held.
    siginfo_t info{};
    while (::waitid(P_PID, run, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
  });
  ASSERT_TRUE(reached) << "the run was never held\n" << outcome;
  if (ignored) {
    EXPECT_TRUE(outcome.Exited(0)) << "an ignored signal must leave the run to its end\n" << outcome;
    if (output) {
      EXPECT_NE(ReadFile(cell.ValidPath()), kOld) << "the run did not write its output";
    }
    if (hold.StandsFor(cell.Argument()) && cell.Argument().IsOutput()) {
      EXPECT_FALSE(hold.Read().empty()) << "the output FIFO's reader got nothing";
    }
    return;
  }
  EXPECT_TRUE(outcome.EndedBy(signal)) << "the parent must see the signal\n" << outcome;
  if (output) {
    EXPECT_TRUE(ReadFile(cell.ValidPath()) == kOld) << "an interrupted run changed its output";
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(cell.Folder())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(before.count(name) != 0 || name == "stdout" || name == "stderr")
        << "the interrupted run left " << name;
  }
}

// The tool's own files: what a run writes into a state folder is made anew at its name, never
// through a link that another user planted there, and a state folder others may write into
// (or another user owns) is refused with the remedy.

User TheOtherOf(User user) { return user == User::Root ? User::Nobody : User::Root; }

// A file of the other user's that the run may write (mode 0666), holding kOld.
fs::path OtherUsersFile(ConventionCell& cell, const char* name) {
  const fs::path file = cell.Folder() / name;
  WriteFile(file, kOld);
  ::chmod(file.c_str(), 0666);
  ChangeOwner(file, TheOtherOf(cell.RunsAs()));
  cell.KeepOwner(file);
  return file;
}

// The main job on the state folder `state`, in place of the cell's example: it writes the
// tool's own files there (its jobs and pictures).
Outcome RunTheMainJob(ConventionCell& cell, const fs::path& state) {
  cell.before = Quoted(cell.Argument().program) + " --state " + Quoted(state.string()) +
                " >stdout 2>stderr; exit $?; ";
  return cell.Run();
}

void ExpectKeptItsBytesAndOwner(const fs::path& file, User owner) {
  EXPECT_TRUE(ReadFile(file) == kOld) << file << " was written through a link planted among the tool's own files";
  struct stat status{};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner == User::Root ? 0u : ::getpwnam("nobody")->pw_uid) << file;
}

// A symbolic link at the name of the main job's job and a hard link at the name of its first
// picture, both to files of another user's, planted while the folders were open to others
// (and then closed, as the refusal below tells): the run replaces both names with its own
// files, and the other user's files keep their bytes.
void PlayPlantedLinks(ConventionCell& cell) {
  const fs::path state = cell.Folder() / "planted-state";
  for (const fs::path& folder : {state, state / "jobs", state / "pictures"}) {
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
  }
  const fs::path linked = OtherUsersFile(cell, "linked-victim");
  const fs::path hard = OtherUsersFile(cell, "hard-victim");
  const fs::path job = state / "jobs" / "Z410 PCL 6.prn";
  const fs::path picture = state / "pictures" / "document-0-finishing.png";
  fs::create_symlink(linked, job);
  fs::create_hard_link(hard, picture);
  const Outcome outcome = RunTheMainJob(cell, state);
  EXPECT_TRUE(outcome.Exited(0)) << outcome;
  ExpectKeptItsBytesAndOwner(linked, TheOtherOf(cell.RunsAs()));
  ExpectKeptItsBytesAndOwner(hard, TheOtherOf(cell.RunsAs()));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(job))) << "the planted link is still at " << job;
  EXPECT_EQ(fs::hard_link_count(picture), 1u) << "the planted hard link is still at " << picture;
  EXPECT_NE(ReadFile(job), kOld);
}

// A state folder, or a folder of its own, that others may write into is refused, naming it
// and the remedy, and nothing of the machine changes.
void PlayStateOthersMayWrite(ConventionCell& cell) {
  const fs::path state = cell.ValidPath();
  const std::string machine = ReadFile(state / "machine.state");
  for (const fs::path& open : {state / "files", state}) {
    SCOPED_TRACE(open);
    ::chmod(open.c_str(), 0777);
    const Outcome outcome = cell.Run();
    ExpectNamedRefusal(outcome, open.string());
    EXPECT_NE(outcome.errors.find("chmod go-w"), std::string::npos) << outcome;
    EXPECT_TRUE(ReadFile(state / "machine.state") == machine) << "the machine changed";
    ::chmod(open.c_str(), 0755);
  }
}

// Gives the output as another name (a hard link) of the state file of the machine kept in
// `state` and of a file of its store, in turn: each run is refused, naming the output (and,
// when `namesTheFile`, the machine's file), and the machine's file keeps its bytes.
void PlayHardLinksToAKeptMachine(ConventionCell& cell, const fs::path& state, bool namesTheFile) {
  std::vector<fs::path> kept = {state / "machine.state"};
  for (const fs::directory_entry& entry : fs::directory_iterator(state / "files")) kept.push_back(entry.path());
  for (const fs::path& file : {kept.front(), kept.back()}) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFile(file);
    const fs::path link = cell.Folder() / "another-name";
    fs::remove(link);
    fs::create_hard_link(file, link);
    cell.Give(Quoted(link.string()));
    const Outcome outcome = cell.Run();
    ExpectNamedRefusal(outcome, "another-name");
    if (namesTheFile) {
      EXPECT_NE(outcome.errors.find(file.filename().string()), std::string::npos) << outcome;
    }
    EXPECT_TRUE(ReadFile(file) == bytes) << "a file of the kept machine was written";
  }
  fs::remove(cell.Folder() / "another-name");
}

// A hard link to a file of the machine kept in the state folder, given as the output, is
// refused naming both, and the machine still loads: the same run with a name of its own
// succeeds.
void PlayHardLinkToTheKeptMachine(ConventionCell& cell) {
  PlayHardLinksToAKeptMachine(cell, cell.ValidPath(*cell.Other(&DeclaredPath::IsState)), true);
  cell.Give(Quoted(cell.ValidPath().string()));
  ExpectSucceeded(cell.Run());
}

// The same with a machine kept in a folder the run is not given (modelgen takes none): the
// file is known by what it holds.
void PlayHardLinkToAMachineKeptElsewhere(ConventionCell& cell) {
  PlayHardLinksToAKeptMachine(cell, cell.MachineKeptElsewhere(), false);
}

// Rows for a path the run must refuse by name: a folder, a dangling link, a loop.
void PlayRefusedPath(ConventionCell& cell, const fs::path& path) {
  cell.Give(Quoted(path.string()));
  ExpectNamedRefusal(cell.Run(), path.filename().string());
}

// Rows for an output named by a path of descriptor 3, which the shell opened for appending
// to a file holding "H\n": the run writes in the descriptor's own mode, after those bytes.
void PlayAppendingDescriptor(ConventionCell& cell, const std::string& descriptorPath) {
  const fs::path file = Headed(cell, "descriptor");
  cell.Give(descriptorPath);
  cell.stdoutRedirection = ">" + Quoted((cell.Folder() / "stdout").string()) + " 3>>" + Quoted(file.string());
  ExpectSucceeded(cell.Run());
  ExpectHeadedThenBytes(file);
}

// Every signal whose default action ends a process, but SIGPIPE, which the programs ignore
// so that a write to a reader that left fails and is reported: each ends a run it finds at
// its default by that signal once the run has cleaned up. The run is held as far on as its
// example allows (RunHold::LatestFor), its machine made, so that there is something to
// clean up.
struct EndingSignal {
  const char* row;
  int signal;
};
constexpr EndingSignal kEndingSignals[] = {
    {"AlrmEndsTheRunAtWork", SIGALRM},     {"HupEndsTheRunAtWork", SIGHUP},   {"IntEndsTheRunAtWork", SIGINT},
    {"QuitEndsTheRunAtWork", SIGQUIT},     {"TermEndsTheRunAtWork", SIGTERM}, {"ProfEndsTheRunAtWork", SIGPROF},
    {"VtalrmEndsTheRunAtWork", SIGVTALRM}, {"XcpuEndsTheRunAtWork", SIGXCPU}, {"XfszEndsTheRunAtWork", SIGXFSZ},
    {"Usr1EndsTheRunAtWork", SIGUSR1},     {"Usr2EndsTheRunAtWork", SIGUSR2},
};

// The rows, with one for each of kEndingSignals after them.
std::vector<Row> WithTheEndingSignals(std::vector<Row> rows) {
  for (const EndingSignal& ending : kEndingSignals) {
    rows.push_back({ending.row, kEvery, Users::RootOnly, Needs::AHold, [signal = ending.signal](ConventionCell& cell) {
                      PlaySignal(cell, Disposition::Default, signal, &RunHold::LatestFor);
                    }});
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = WithTheEndingSignals({
      // Outputs.
      {"ExistingFileKeepsInodeOwnerModeAndLinks", kOutput, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path output = OldOutput(cell);
         ::chmod(output.c_str(), 0646);
         // Another user's file, which the run may write: it stays theirs.
         ChangeOwner(output, cell.RunsAs() == User::Root ? User::Nobody : User::Root);
         cell.KeepOwner(output);
         const fs::path link = cell.Folder() / "second-link";
         fs::create_hard_link(output, link);
         cell.KeepOwner(link);
         const Inode before = InodeOf(output);
         const Outcome outcome = cell.Run();
         EXPECT_TRUE(outcome.Exited(0)) << outcome;
         const Inode after = InodeOf(output);
         EXPECT_EQ(after.inode, before.inode) << "the file was replaced, not written into";
         EXPECT_EQ(after.owner, before.owner);
         EXPECT_EQ(after.mode, before.mode);
         EXPECT_EQ(after.links, 2u);
         EXPECT_NE(ReadFile(output), kOld);
         EXPECT_TRUE(ReadFile(link) == ReadFile(output)) << "the second hard link lost the new bytes";
       }},
      {"FileTheUserMayNotWriteIsRefused", kOutput, Users::OrdinaryOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path output = OldOutput(cell);
         ::chmod(output.c_str(), 0644);
         cell.KeepOwner(output);  // root's, in a folder the user may write
         ExpectNamedRefusal(cell.Run(), output.filename().string());
         EXPECT_TRUE(ReadFile(output) == kOld) << "the file was written";
       }},
      {"OutputThatIsAnInputIsRefused", kOutput, Users::Both, Needs::AnInput,
       [](ConventionCell& cell) {
         const fs::path input = cell.ValidPath(*cell.Other(&DeclaredPath::IsInput));
         const std::string bytes = ReadFile(input);
         const fs::path alias = cell.Folder() / "alias";
         fs::create_symlink(input, alias);
         cell.Give(Quoted(alias.string()));
         ExpectNamedRefusal(cell.Run(), "alias");
         EXPECT_TRUE(ReadFile(input) == bytes) << "the input was overwritten";
       }},
      {"StandardInputThatIsStandardOutputIsRefused", kOutput, Users::RootOnly, Needs::AnInput,
       [](ConventionCell& cell) {
         const fs::path both = cell.ValidPath(*cell.Other(&DeclaredPath::IsInput));
         const std::string bytes = ReadFile(both);
         cell.Give("-");
         cell.Give(*cell.Other(&DeclaredPath::IsInput), "-");
         cell.before = "";
         cell.stdoutRedirection = "<" + Quoted(both.string()) + " >>" + Quoted(both.string());
         const Outcome outcome = cell.Run();
         EXPECT_TRUE(outcome.Exited(1)) << outcome;
         EXPECT_TRUE(ReadFile(both) == bytes) << "the input was written";
       }},
      {"DashIsStandardOutput", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.Give("-");
         const Outcome outcome = cell.Run();
         EXPECT_TRUE(outcome.Exited(0)) << outcome;
         EXPECT_FALSE(outcome.out.empty()) << "nothing reached standard output";
         EXPECT_FALSE(fs::exists(cell.Folder() / "-")) << "a file named - was written";
       }},
      {"DevStdoutAfterAppendIsAppended", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path file = Headed(cell, "appended");
         cell.Give("/dev/stdout");
         cell.stdoutRedirection = ">>" + Quoted(file.string());
         ExpectSucceeded(cell.Run());
         ExpectHeadedThenBytes(file);
       }},
      {"DevStdoutAfterAGroupsEchoFollowsIt", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path file = cell.Folder() / "grouped";
         cell.Give("/dev/stdout");
         cell.before = "{ echo H; ";
         cell.stdoutRedirection = " ";
         cell.after = "; } >" + Quoted(file.string());
         ExpectSucceeded(cell.Run());
         ExpectHeadedThenBytes(file);
       }},
      {"DevFdIsWrittenInItsOwnMode", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) { PlayAppendingDescriptor(cell, "/dev/fd/3"); }},
      {"ProcSelfFdIsWrittenInItsOwnMode", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) { PlayAppendingDescriptor(cell, "/proc/self/fd/3"); }},
      {"FifoWithAReaderIsWrittenInto", kOutput, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path fifo = cell.Folder() / "fifo";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         cell.Give(Quoted(fifo.string()));
         cell.before = "{ cat fifo >got & } && ";
         // A FIFO the run never opened: its reader is let go (an open and close of the
         // other end) rather than waited for.
         cell.after = "; status=$?; exec 3<>fifo 3>&-; wait; exit $status";
         ExpectSucceeded(cell.Run());
         EXPECT_FALSE(ReadFile(cell.Folder() / "got").empty()) << "the FIFO's reader got nothing";
         EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
       }},
      {"DevNullTakesTheBytes", kOutput, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.Give("/dev/null");
         ExpectSucceeded(cell.Run());
         EXPECT_TRUE(fs::is_character_file("/dev/null"));
       }},
      {"NameOf255Bytes", kOutput | kFolderWritten, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path path = cell.Folder() / std::string(255, 'n');
         cell.Give(Quoted(path.string()));
         ExpectSucceeded(cell.Run());
         EXPECT_TRUE(fs::exists(path));
       }},
      {"RunThatFailsLateKeepsTheOutput", kOutput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path output = OldOutput(cell);
         cell.stdoutRedirection = ">&-";
         const Outcome outcome = cell.Run();
         ASSERT_TRUE(WIFEXITED(outcome.status)) << outcome;
         // A run that writes nothing on standard output has no late step to fail there.
         if (outcome.Exited(0)) {
           EXPECT_NE(ReadFile(output), kOld);
         } else {
           EXPECT_TRUE(ReadFile(output) == kOld) << "a failed run changed its output\n" << outcome;
         }
       }},
      // Inputs.
      {"DashFromAPipe", kInput, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.before = "cat " + Quoted(cell.ValidPath().string()) + " | ";
         cell.Give("-");
         ExpectSucceeded(cell.Run());
       }},
      {"DevStdinFromAPipe", kInput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.before = "cat " + Quoted(cell.ValidPath().string()) + " | ";
         cell.Give("/dev/stdin");
         ExpectSucceeded(cell.Run());
       }},
      {"ProcessSubstitution", kInput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.Give("<(cat " + Quoted(cell.ValidPath().string()) + ")");
         ExpectSucceeded(cell.Run());
       }},
      {"FifoIsReadToItsEnd", kInput, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path fifo = cell.Folder() / "fifo";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         cell.before = "{ cat " + Quoted(cell.ValidPath().string()) + " >fifo & } && ";
         cell.Give(Quoted(fifo.string()));
         ExpectSucceeded(cell.Run());
       }},
      {"DevZeroIsRefusedPastTheLimit", kInput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         cell.Give("/dev/zero");
         const Outcome outcome = cell.Run();
         ExpectNamedRefusal(outcome, "/dev/zero");
         EXPECT_NE(outcome.errors.find(std::to_string(cell.Argument().limit)), std::string::npos)
             << "the refusal does not give the limit\n" << outcome;
       }},
      {"FolderIsNamed", kInput, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         fs::create_directory(cell.Folder() / "a-folder");
         PlayRefusedPath(cell, cell.Folder() / "a-folder");
       }},
      {"FileWhereAFolderIsWanted", kFolders, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path file = cell.Folder() / "a-file";
         WriteFile(file, kOld);
         PlayRefusedPath(cell, file);
         EXPECT_EQ(ReadFile(file), kOld);
       }},
      {"DanglingLinkIsNamed", kInput | kFolders, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         fs::create_symlink(cell.Folder() / "nowhere", cell.Folder() / "dangling");
         PlayRefusedPath(cell, cell.Folder() / "dangling");
       }},
      {"LinkLoopIsNamed", kInput | kFolders, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         fs::create_symlink(cell.Folder() / "loop-b", cell.Folder() / "loop-a");
         fs::create_symlink(cell.Folder() / "loop-a", cell.Folder() / "loop-b");
         PlayRefusedPath(cell, cell.Folder() / "loop-a");
       }},
      {"NoPermissionIsNamed", kInput | kFolders, Users::OrdinaryOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path path = cell.Folder() / "private";
         if (cell.Argument().IsInput()) {
           fs::copy(cell.ValidPath(), path);
           ::chmod(path.c_str(), 0600);
         } else {
           fs::create_directory(path);
           ::chmod(path.c_str(), 0700);
         }
         cell.KeepOwner(path);  // root's
         PlayRefusedPath(cell, path);
       }},
      {"FolderWrittenIntoKeepsTheUsersFiles", kFolderWritten, Users::Both, Needs::Nothing,
       [](ConventionCell& cell) {
         fs::create_directory(cell.ValidPath());
         WriteFile(cell.ValidPath() / "mine.txt", kOld);
         ExpectSucceeded(cell.Run());
         EXPECT_EQ(ReadFile(cell.ValidPath() / "mine.txt"), kOld);
       }},
      // The tool's own files.
      {"LinksPlantedAmongTheToolsOwnFilesAreReplaced", kState, Users::Both, Needs::Nothing, PlayPlantedLinks},
      {"StateFolderOthersMayWriteIntoIsRefused", kState, Users::Both, Needs::Nothing, PlayStateOthersMayWrite},
      {"StateFolderOfAnotherUserIsRefused", kState, Users::RootOnly, Needs::Nothing,
       [](ConventionCell& cell) {
         const fs::path state = cell.ValidPath();
         const std::string machine = ReadFile(state / "machine.state");
         ChangeOwner(state, User::Nobody);
         cell.KeepOwner(state);
         const Outcome outcome = cell.Run();
         ExpectNamedRefusal(outcome, "belongs to nobody");
         EXPECT_TRUE(ReadFile(state / "machine.state") == machine) << "the machine changed";
       }},
      {"HardLinkToAKeptMachinesFileIsRefused", kOutput, Users::Both, Needs::AState, PlayHardLinkToTheKeptMachine},
      {"HardLinkToAMachineKeptElsewhereIsRefused", kOutput, Users::RootOnly, Needs::Nothing,
       PlayHardLinkToAMachineKeptElsewhere},
      // Signals, sent while the run is held where a user meets it held (RunHold).
      {"IgnoredHupLeavesTheRunToItsEnd", kEvery, Users::RootOnly, Needs::AHold,
       [](ConventionCell& cell) { PlaySignal(cell, Disposition::HupIgnored, SIGHUP); }},
      {"IgnoredIntLeavesTheRunToItsEnd", kEvery, Users::RootOnly, Needs::AHold,
       [](ConventionCell& cell) { PlaySignal(cell, Disposition::IntIgnored, SIGINT); }},
      {"DefaultIntEndsTheRunByTheSignal", kEvery, Users::RootOnly, Needs::AHold,
       [](ConventionCell& cell) { PlaySignal(cell, Disposition::Default, SIGINT); }},
  });
  return rows;
}

struct Cell {
  size_t path;
  size_t row;
  User user;
};

// Whether the example of `path` takes another path of a kind (DeclaredPath::IsInput, say).
bool HasAnother(const DeclaredPath& path, bool (DeclaredPath::*is)() const) {
  for (const DeclaredPath& other : DeclaredPaths()) {
    if (&other != &path && other.program == path.program && other.example == path.example && (other.*is)()) {
      return true;
    }
  }
  return false;
}

// The signal rows leave a folder its valid value, so every folder of one example makes the
// same run (drvhost's --state, --modules and --models: the same install held at the same
// state lock): the example's first folder stands for the others, which would only run it
// again. Inputs and outputs each make a run of their own (the one held, the other written).
bool StandsForItsExamplesFolders(const DeclaredPath& path) {
  for (const DeclaredPath& other : DeclaredPaths()) {
    if (other.program == path.program && other.example == path.example && other.IsFolder()) return &other == &path;
  }
  return false;
}

// Whether the example of `path` names a state folder of its program (an option of the
// program as a whole, declared with another command's example).
bool NamesAState(const DeclaredPath& path) {
  for (const DeclaredPath& state : DeclaredPaths()) {
    if (state.program == path.program && state.IsState() &&
        (" " + path.example + " ").find(" " + state.placeholder + " ") != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool Applies(const Row& row, const DeclaredPath& path) {
  if ((row.kinds & KindOf(path)) == 0) return false;
  switch (row.needs) {
    case Needs::Nothing:
      return true;
    case Needs::AnInput:
      return HasAnother(path, &DeclaredPath::IsInput);
    case Needs::AHold:
      return RunHold::For(path).has_value() && (!path.IsFolder() || StandsForItsExamplesFolders(path));
    case Needs::AState:
      return NamesAState(path);
  }
  return false;
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  for (size_t path = 0; path < DeclaredPaths().size(); ++path) {
    for (size_t row = 0; row < Rows().size(); ++row) {
      if (!Applies(Rows()[row], DeclaredPaths()[path])) continue;
      if (Rows()[row].users != Users::OrdinaryOnly) cells.push_back({path, row, User::Root});
      if (Rows()[row].users != Users::RootOnly) cells.push_back({path, row, User::Nobody});
    }
  }
  return cells;
}

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << DeclaredPaths()[cell.path].Label() << " " << Rows()[cell.row].name;
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
  return DeclaredPaths()[info.param.path].Label() + "__" + Rows()[info.param.row].name + "__" +
         (info.param.user == User::Root ? "root" : "ordinary");
}

class PathConventionsTest : public ::testing::TestWithParam<Cell> {
 protected:
  static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
};

TEST_P(PathConventionsTest, Cell) {
  const Cell& cell = GetParam();
  if (cell.user == User::Nobody && ::geteuid() != 0) {
    GTEST_SKIP() << "the ordinary user's column runs as nobody through setpriv, which takes root";
  }
  const DeclaredPath& path = DeclaredPaths()[cell.path];
  SCOPED_TRACE(path.name + " " + path.command + " " + path.option + " (" + path.kind + "): " + path.example);
  ConventionCell run(path, cell.user);
  Rows()[cell.row].play(run);
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(run.Temporary())) left.push_back(entry.path());
  EXPECT_TRUE(left.empty()) << "the run left " << left.size() << " entries of its own in its temporary folder, "
                            << (left.empty() ? "" : left.front());
}

INSTANTIATE_TEST_SUITE_P(Table, PathConventionsTest, ::testing::ValuesIn(Cells()), CellName);

// Every program answers its listing, and every example names the program first and each
// of its paths by its placeholder.
TEST(PathDeclarationsTest, EveryProgramListsItsPathArguments) {
  for (const Listing& listing : Listings()) {
    EXPECT_EQ(listing.status, 0) << listing.program;
    EXPECT_EQ(listing.errors, "") << listing.program;
  }
  std::set<std::string> programs;
  for (const DeclaredPath& path : DeclaredPaths()) {
    programs.insert(path.name);
    SCOPED_TRACE(path.Label());
    EXPECT_EQ(path.example.rfind(path.name + " ", 0), 0u) << path.example;
    EXPECT_NE((" " + path.example + " ").find(" " + path.placeholder + " "), std::string::npos) << path.example;
    if (path.IsInput()) {
      EXPECT_GT(path.limit, 0u);
    }
  }
  EXPECT_EQ(programs, (std::set<std::string>{"drvhost", "modelgen", "layercheck", "scripts/fuzz-campaign"}));
}

// Each command's --help shows its example, for users.
TEST(PathDeclarationsTest, HelpShowsTheExamples) {
  for (const DeclaredPath& path : DeclaredPaths()) {
    const std::string command = Quoted(path.program) + " " + (path.command.empty() ? "" : path.command + " ") +
                                "--help 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string help;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) help.append(block, got);
    ::pclose(pipe);
    if (path.command.empty() && path.name == "drvhost") continue;  // the program's options: in install's help
    EXPECT_NE(help.find(path.example), std::string::npos) << path.Label() << ":\n" << help;
  }
}

// A help or a listing that cannot be written fails, as any output does: onto a full disk or
// a closed standard output, with status 1 and a word on standard error; with standard error
// closed too, with status 1 alone. Every program's --help and --path-arguments, and each
// command's --help.
TEST(PathDeclarationsTest, AHelpOrAListingThatCannotBeWrittenFails) {
  std::set<std::pair<std::string, std::string>> asked;  // the program's file, its arguments
  for (const DeclaredPath& path : DeclaredPaths()) {
    asked.insert({path.program, "--help"});
    asked.insert({path.program, "--path-arguments"});
    if (!path.command.empty()) asked.insert({path.program, path.command + " --help"});
  }
  const struct {
    const char* redirections;  // standard error reaches the test through the pipe
    bool errorOpen;
  } streams[] = {{"2>&1 >/dev/full", true}, {"2>&1 >&-", true}, {">&- 2>&-", false}};
  for (const auto& [program, arguments] : asked) {
    for (const auto& stream : streams) {
      const std::string command = Quoted(program) + " " + arguments + " " + stream.redirections;
      FILE* pipe = ::popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      std::string errors;
      char block[4096];
      for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) errors.append(block, got);
      const int status = ::pclose(pipe);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command << ": status " << status << "\n" << errors;
      if (stream.errorOpen) {
        EXPECT_FALSE(errors.empty()) << command << ": nothing said";
      }
    }
  }
}

}  // namespace
}  // namespace conventionstest
