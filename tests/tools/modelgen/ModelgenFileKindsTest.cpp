// What modelgen, run as a user runs it, does with each kind of path a user can name: a data
// file written onto a FIFO, a device or a link is written into or through, never replaced;
// a user's files beside it are never taken, and a run that fails leaves the output as it
// was; an input named on the command line may be standard input, a pipe or a FIFO, read
// once up to its kind's limit (a FIFO with no writer yet after a word); one larger than its
// kind allows, a folder, or an included description that is no regular file is refused at
// once with its path; an empty path is a usage error. No run may hang or end on an uncaught
// exception: each is bounded in time and must end with its own status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ModelgenTestSupport.h"
#include "support/BuildPaths.h"
#include "support/FifoReader.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/Waits.h"
#include "support/WatchedProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProblemStatus = 1;
constexpr int kUsageStatus = 2;

struct ModelgenRun {
  int status = -1;  // the exit status; -1 when the run ended by a signal (a crash, or killed as hung)
  std::string out;
  std::string errors;
};

// Runs a program (found on the path) with standard input from the null device and its
// other descriptors as `redirect` sets them, and answers its wait status.
int RunProgram(std::vector<std::string> words, const std::function<void(posix_spawn_file_actions_t&)>& redirect) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  redirect(actions);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  return ::test::WaitForEnd(child, words.front());
}

std::string ReadAll(const fs::path& path) { return ::test::ReadHostFileText(path); }

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ModelgenFileKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = ::test::FreshTestFolder("modelgen-files");
    description_ = work_ / "model.json";
    WriteText(description_, kDescription);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

  // A run of modelgen with these arguments, killed after the hang guard so that a run that
  // would never end fails the test, saying that it hung, instead of holding it. `asUser`
  // comes before it (setpriv and its options, to run as another user).
  ModelgenRun Run(const std::vector<std::string>& arguments, const std::vector<std::string>& asUser = {}) const {
    const fs::path out = work_ / "run-out.txt";
    const fs::path errors = work_ / "run-errors.txt";
    std::vector<std::string> words = asUser;
    for (const std::string& word : ::test::TimeoutWords()) words.push_back(word);
    words.push_back(::test::ModelgenProgram());
    words.insert(words.end(), arguments.begin(), arguments.end());
    const int status = RunProgram(words, [&](posix_spawn_file_actions_t& actions) {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    });
    // timeout answers 128 + the signal for a program a signal ended, 137 for one it killed.
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) < 124;
    ::test::ExpectNotKilledByTimeout(WIFEXITED(status) ? WEXITSTATUS(status) : -1, "modelgen", {out, errors});
    return {exited ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(errors)};
  }

  ModelgenRun Generate(const fs::path& output) const { return Run({description_.string(), "-o", output.string()}); }

  // The bytes modelgen writes for the description, as a regular file.
  std::string DataFileBytes() const {
    const fs::path file = work_ / "plain.gpd";
    EXPECT_EQ(Generate(file).status, 0);
    return ReadAll(file);
  }

  // A model of one attribute: it names no resource string, so any module folder serves.
  static constexpr const char* kDescription =
      R"({"root": {"class": "MPersistentComposite", "children": [
           {"class": "GValueAttribute", "id": "Copies", "value": 1}]}})";

  fs::path work_;
  fs::path description_;
};

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A data file written onto a FIFO or a device (a link to the null device: no test needs
// root) goes into it, and onto a link to the file the link names: the FIFO, the device and
// the link stay what they were, and the FIFO's reader gets the whole data file. A user's
// files beside the output and beside the link's target, named as a working file once was
// (X.tmp, a file or a folder), are neither taken nor removed, and no temporary is left.
TEST_F(ModelgenFileKindsTest, ADataFileOntoAFifoADeviceOrALinkIsWrittenIntoAndTakesNoFileBesideIt) {
  const std::string expected = DataFileBytes();
  ASSERT_GT(expected.size(), 4u);
  const fs::path outputs = work_ / "outputs";
  fs::create_directories(outputs / "linked.gpd.tmp");
  WriteText(outputs / "fifo.tmp", "mine");
  WriteText(outputs / "link.gpd.tmp", "mine");
  WriteText(outputs / "linked.gpd", "earlier");
  const fs::path fifo = outputs / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = outputs / "null";
  fs::create_symlink("/dev/null", device);
  const fs::path link = outputs / "link.gpd";
  fs::create_symlink("linked.gpd", link);

  ::test::FifoReader reader(fifo);
  const ModelgenRun intoFifo = Generate(fifo);
  EXPECT_EQ(intoFifo.status, 0) << intoFifo.errors;
  EXPECT_TRUE(reader.Finish() == expected) << "the FIFO's reader gets the data file";
  for (const fs::path& target : {device, link}) {
    SCOPED_TRACE(target.string());
    const ModelgenRun run = Generate(target);
    EXPECT_EQ(run.status, 0) << run.errors;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_EQ(fs::read_symlink(device), "/dev/null");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(ReadAll(outputs / "linked.gpd") == expected) << "the link's target gets the data file";
  EXPECT_EQ(ReadAll(outputs / "fifo.tmp"), "mine");
  EXPECT_EQ(ReadAll(outputs / "link.gpd.tmp"), "mine");
  EXPECT_TRUE(fs::is_directory(outputs / "linked.gpd.tmp"));
  EXPECT_EQ(EntriesIn(outputs), 7u) << "no temporary is left";
}

// A run that fails leaves the output as it was and the user's F.tmp beside it untouched:
// a description with problems, and a data file the device cannot take (the full device,
// through a link).
TEST_F(ModelgenFileKindsTest, ARunThatFailsLeavesTheOutputAndTheFilesBesideItAsTheyWere) {
  const fs::path output = work_ / "model.gpd";
  WriteText(output, "earlier");
  WriteText(work_ / "model.gpd.tmp", "mine");
  const fs::path bad = work_ / "bad.json";
  WriteText(bad, R"({"root": {"class": "GNoSuchClass"}})");
  const ModelgenRun problems = Run({bad.string(), "-o", output.string()});
  EXPECT_EQ(problems.status, kProblemStatus);
  EXPECT_NE(problems.errors.find("unknown class"), std::string::npos) << problems.errors;

  const fs::path full = work_ / "full.gpd";
  fs::create_symlink("/dev/full", full);
  WriteText(work_ / "full.gpd.tmp", "mine");
  const ModelgenRun noRoom = Generate(full);
  EXPECT_EQ(noRoom.status, kProblemStatus);
  EXPECT_NE(noRoom.errors.find(full.string() + ": writing the data file: "), std::string::npos) << noRoom.errors;
  EXPECT_NE(noRoom.errors.find("No space left on device"), std::string::npos) << noRoom.errors;

  EXPECT_EQ(ReadAll(output), "earlier");
  EXPECT_EQ(ReadAll(work_ / "model.gpd.tmp"), "mine");
  EXPECT_EQ(ReadAll(work_ / "full.gpd.tmp"), "mine");
  EXPECT_TRUE(fs::is_symlink(full));
  // The two descriptions, the two outputs, the two files beside them and the run's output and errors.
  EXPECT_EQ(EntriesIn(work_), 8u) << "no temporary is left";
}

// An existing data file is written into (the other name of a hard link sees the new bytes);
// `-` is standard output; a file the user may not write (mode 444, in a folder the user may
// write) is refused before the model is built with "Permission denied", and keeps its bytes.
// As root, modelgen runs as the user nobody through setpriv.
TEST_F(ModelgenFileKindsTest, AnOutputIsWrittenIntoOrRefusedAsTheUserMayWriteIt) {
  const std::string expected = DataFileBytes();
  WriteText(work_ / "a.gpd", "earlier");
  fs::create_hard_link(work_ / "a.gpd", work_ / "b.gpd");
  EXPECT_EQ(Generate(work_ / "a.gpd").status, 0);
  EXPECT_TRUE(ReadAll(work_ / "b.gpd") == expected) << "the other name sees the new bytes";
  const ModelgenRun onStandardOutput = Run({description_.string(), "-o", "-"});
  EXPECT_EQ(onStandardOutput.status, 0) << onStandardOutput.errors;
  EXPECT_TRUE(onStandardOutput.out == expected) << onStandardOutput.out.size() << " bytes";
  EXPECT_FALSE(fs::exists(work_ / "-"));

  const fs::path readOnly = work_ / "p.gpd";
  WriteText(readOnly, "earlier");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    asUser = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    ASSERT_EQ(::chmod(work_.c_str(), 0777), 0);
    ASSERT_EQ(std::system(("chown nobody:nogroup '" + readOnly.string() + "'").c_str()), 0);
    if (Run({"--check", description_.string()}, asUser).status != 0) {
      GTEST_SKIP() << "cannot run modelgen as the user nobody through setpriv";
    }
  }
  const ModelgenRun refused = Run({description_.string(), "-o", readOnly.string()}, asUser);
  EXPECT_EQ(refused.status, kProblemStatus) << refused.errors;
  EXPECT_NE(refused.errors.find(readOnly.string() + ": writing the data file: "), std::string::npos) << refused.errors;
  EXPECT_NE(refused.errors.find("Permission denied"), std::string::npos) << refused.errors;
  EXPECT_EQ(ReadAll(readOnly), "earlier");
}

// An output no data file can be written to is refused before the model is built, naming
// the path and why: a folder, a file in a folder that does not exist, a loop of links, and
// the description being built (by its name or through a link), which keeps its bytes.
TEST_F(ModelgenFileKindsTest, AnOutputThatCannotBeAFileIsRefusedByName) {
  const fs::path folder = work_ / "folder";
  fs::create_directories(folder);
  const fs::path loop = work_ / "loop";
  fs::create_symlink("loop", loop);
  const fs::path toTheDescription = work_ / "model.gpd";
  fs::create_symlink(description_.filename(), toTheDescription);
  const std::string theDescription =
      "it is the same file as the input " + description_.string() + ", which the run reads: nothing is written";
  const struct {
    fs::path target;
    std::string why;
  } cases[] = {
      {folder, "it is a folder, not a file"},
      {work_ / "missing" / "model.gpd", "its folder does not exist"},
      {loop, "it is a symbolic link in a loop of links"},
      {description_, theDescription},
      {toTheDescription, theDescription},
      {work_.string() + "/new.gpd/", "a name ending in / names a folder, not a file"},
      {description_.string() + "/", "a name ending in / names a folder, not a file"},
      {description_ / "model.gpd", "it would lie in " + description_.string() + ", which is a file, not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const ModelgenRun run = Generate(c.target);
    EXPECT_EQ(run.status, kProblemStatus);
    EXPECT_EQ(run.errors, c.target.string() + ": writing the data file: " + c.why + "\n");
  }
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::is_symlink(loop));
  EXPECT_EQ(ReadAll(description_), kDescription);
}

// An output that is a file the run read besides its description is refused once the
// description is read, before anything is written, naming the file read: a description it
// includes (by its name, through a link, as the other name of a hard link, or included by
// an included file) and a resource module the check opened. Each keeps its bytes; a new
// name in the module folder is written, as the folder itself is no input.
TEST_F(ModelgenFileKindsTest, AnOutputThatIsAnIncludedFileOrAModuleReadIsRefused) {
  const fs::path shared = work_ / "shared";
  fs::create_directories(shared);
  const fs::path parts = shared / "parts.json";
  WriteText(parts, R"({"include": ["more.json"], "parts": {"Tray": {"class": "GTray", "id": "Tray", "name": "Tray 2",
      "number": 4, "display": {"string": 1202, "module": "Z410RES.DLL"}}}})");
  const fs::path more = shared / "more.json";
  WriteText(more, R"({"description": "included by an included file"})");
  WriteText(description_, R"({"include": ["shared/parts.json"], "root": {"class": "MPersistentComposite",
      "children": [{"part": "Tray"}]}})");
  const fs::path modules = work_ / "modules";
  fs::create_directories(modules);
  const fs::path module = modules / "Z410RES.DLL";
  fs::copy_file(fs::path(::test::MediumDir()) / "Z410RES.DLL", module);
  const fs::path toParts = work_ / "parts.gpd";
  fs::create_symlink("shared/parts.json", toParts);
  const fs::path otherName = work_ / "more.gpd";
  fs::create_hard_link(more, otherName);
  const struct {
    fs::path target;
    fs::path input;  // as the refusal names it
  } cases[] = {
      {parts, parts},
      {toParts, parts},
      {otherName, more},
      {more, more},
      {module, module},
  };
  const std::string keptParts = ReadAll(parts);
  const std::string keptMore = ReadAll(more);
  const std::string keptModule = ReadAll(module);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const ModelgenRun run = Run({description_.string(), "--modules", modules.string(), "-o", c.target.string()});
    EXPECT_EQ(run.status, kProblemStatus);
    EXPECT_EQ(run.errors, c.target.string() + ": writing the data file: it is the same file as the input " +
                              c.input.string() + ", which the run reads: nothing is written\n");
  }
  EXPECT_EQ(ReadAll(parts), keptParts);
  EXPECT_EQ(ReadAll(more), keptMore);
  EXPECT_TRUE(ReadAll(module) == keptModule) << "the module keeps its bytes";
  EXPECT_TRUE(fs::is_symlink(toParts));
  const fs::path beside = modules / "model.gpd";
  const ModelgenRun intoTheFolder = Run({description_.string(), "--modules", modules.string(), "-o", beside.string()});
  EXPECT_EQ(intoTheFolder.status, 0) << intoTheFolder.errors;
  EXPECT_TRUE(fs::is_regular_file(beside));
}

// A module folder that is no folder the run can read is refused before any description is
// read, with status 1, naming it and what stands there, whether or not a model names a
// string: for --check and for a build, which writes nothing.
TEST_F(ModelgenFileKindsTest, AModuleFolderThatCannotBeReadIsRefusedFirst) {
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path dangling = work_ / "dangling";
  fs::create_symlink("nowhere", dangling);
  const struct {
    fs::path modules;
    std::string why;
  } cases[] = {
      {work_ / "missing", "the directory does not exist"},
      {description_, "it is a file, not a folder"},
      {fifo, "it is a FIFO, not a folder"},
      {dangling, "it is a symbolic link that leads nowhere, not a folder"},
      {description_ / "modules", "it would lie in " + description_.string() + ", which is a file, not a folder"},
  };
  const fs::path output = work_ / "out.gpd";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modules.string());
    const std::string refusal = c.modules.string() + ": reading the resource modules: " + c.why + "\n";
    const ModelgenRun check = Run({"--check", description_.string(), "--modules", c.modules.string()});
    EXPECT_EQ(check.status, kProblemStatus);
    EXPECT_EQ(check.errors, refusal);
    const ModelgenRun build = Run({description_.string(), "--modules", c.modules.string(), "-o", output.string()});
    EXPECT_EQ(build.status, kProblemStatus);
    EXPECT_EQ(build.errors, refusal);
  }
  EXPECT_FALSE(fs::exists(output));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Every input named on the command line that gives more than its kind allows (the
// endless device through a link, a sparse file of 2.5 GB) or is a folder is refused at once
// with status 1, naming the path and why; so is an included description that is no regular
// file (a FIFO nobody writes, the endless device, a folder) or too large. Nothing is
// written. Each reading command: --dump, a build, --check, and --check of a description
// including them.
TEST_F(ModelgenFileKindsTest, AnInputThatIsTooLargeOrAFolderIsRefusedAtOnce) {
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path endless = work_ / "endless";
  fs::create_symlink("/dev/zero", endless);
  const fs::path folder = work_ / "folder";
  fs::create_directories(folder);
  const fs::path huge = work_ / "huge";
  WriteText(huge, "");
  fs::resize_file(huge, uint64_t{5} << 29);  // sparse: costs no disk
  const struct {
    fs::path input;
    std::string whyNamed;  // empty: not named on the command line here
    std::string whyDumped;
    std::string whyIncluded;
  } inputs[] = {
      {fifo, "", "", "it is a FIFO, not a regular file; "},
      {endless, "it gives more than 1048576 bytes (reading stopped after 1048577); ",
       "it gives more than 16777216 bytes (reading stopped after 16777217); ",
       "it is a character device, not a regular file; "},
      {folder, "it is a folder, not a file", "it is a folder, not a file", "it is a folder, not a file"},
      {huge, "it holds 2684354560 bytes; ", "it holds 2684354560 bytes; ", "it holds 2684354560 bytes; "},
  };
  const fs::path output = work_ / "out.gpd";
  const fs::path including = work_ / "including.json";
  WriteText(including, R"({"include": ["fifo", "endless", "folder", "huge"], "root": {"class": "MPersistentComposite"}})");
  std::vector<std::string> checked{"--check"};
  for (const auto& c : inputs) {
    if (c.whyNamed.empty()) continue;
    SCOPED_TRACE(c.input.string());
    const ModelgenRun dump = Run({"--dump", c.input.string()});
    EXPECT_EQ(dump.status, kProblemStatus);
    EXPECT_NE(dump.errors.find(c.input.string() + ": reading the data file: " + c.whyDumped), std::string::npos)
        << dump.errors;
    EXPECT_EQ(dump.out, "");
    const ModelgenRun build = Run({c.input.string(), "-o", output.string()});
    EXPECT_EQ(build.status, kProblemStatus);
    EXPECT_NE(build.errors.find("cannot read the file " + c.input.string() + ": " + c.whyNamed), std::string::npos)
        << build.errors;
    checked.push_back(c.input.string());
  }
  checked.push_back(including.string());
  const ModelgenRun check = Run(checked);
  EXPECT_EQ(check.status, kProblemStatus);
  for (size_t i = 0; i < std::size(inputs); ++i) {
    const auto& c = inputs[i];
    if (!c.whyNamed.empty()) {
      EXPECT_NE(check.errors.find(c.input.string() + ": /: cannot read the file " + c.input.string() + ": " + c.whyNamed),
                std::string::npos)
          << check.errors;
    }
    EXPECT_NE(check.errors.find(including.string() + ": /include/" + std::to_string(i) + ": cannot read the file " +
                                c.input.string() + ": " + c.whyIncluded),
              std::string::npos)
        << check.errors;
  }
  EXPECT_FALSE(fs::exists(output));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A run of modelgen through bash, with MODELGEN standing for the program: for the pipes
// and process substitutions a user gives it. Bounded by the hang guard as Run is.
ModelgenRun RunInBash(const fs::path& work, std::string line) {
  line.replace(line.find("MODELGEN"), 8, ::test::TimeoutCommand() + " '" + std::string(::test::ModelgenProgram()) + "'");
  const fs::path out = work / "bash-out.txt";
  const fs::path errors = work / "bash-errors.txt";
  const int status = RunProgram({"bash", "-c", line}, [&](posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  });
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) < 124;
  ::test::ExpectNotKilledByTimeout(WIFEXITED(status) ? WEXITSTATUS(status) : -1, line, {out, errors});
  return {exited ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(errors)};
}

// A description or a data file may come from standard input (-), a pipe or a process
// substitution: it is read once, front to back, and built, checked or dumped as the same
// bytes in a file are. A description named twice is checked once, so "--check - -" reads
// standard input once.
TEST_F(ModelgenFileKindsTest, AnInputFromStandardInputOrAPipeIsReadOnce) {
  const std::string expected = DataFileBytes();
  const std::string description = "'" + description_.string() + "'";
  const fs::path output = work_ / "piped.gpd";
  const std::string to = "'" + output.string() + "'";
  const fs::path golden = modelgen::test::GoldenDir() / "small.gpd";
  const std::string tree = Run({"--dump", golden.string()}).out;
  ASSERT_FALSE(tree.empty());
  const struct {
    std::string line;
    std::string out;  // what standard output holds
    bool builds;
  } cases[] = {
      {"cat " + description + " | MODELGEN - -o " + to, "", true},
      {"MODELGEN <(cat " + description + ") -o " + to, "", true},
      {"cat " + description + " | MODELGEN --check - -", "", false},
      {"cat '" + golden.string() + "' | MODELGEN --dump -", tree, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(output);
    const ModelgenRun run = RunInBash(work_, c.line);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.out == c.out) << run.out.size() << " bytes";
    if (c.builds) {
      EXPECT_TRUE(ReadAll(output) == expected) << "built from the pipe as from the file";
    }
  }
}

// A description from a FIFO that nobody writes yet makes the run say once, on standard
// error, that it waits for a writer of that FIFO; the description the writer then gives
// is built as from a file.
TEST_F(ModelgenFileKindsTest, ADescriptionFromAFifoWithNoWriterSaysItWaitsForOne) {
  const std::string expected = DataFileBytes();
  const fs::path fifo = work_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path output = work_ / "from-fifo.gpd";
  const std::string notice = "modelgen: waiting for a writer of the FIFO " + fifo.string() + "\n";
  ::test::WatchedProgram run(
      {.words = {::test::ModelgenProgram(), fifo.string(), "-o", output.string()},
       .out = "/dev/null"});
  ASSERT_TRUE(run.WaitFor(notice)) << run.Said();
  WriteText(fifo, kDescription);
  const int status = run.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.Said();
  EXPECT_EQ(run.Said(), notice) << "said once, and nothing more";
  EXPECT_TRUE(ReadAll(output) == expected);
}

// The resource modules a model names are read by the same rule: a module that is a FIFO or
// the endless device is refused at once, naming it.
TEST_F(ModelgenFileKindsTest, AResourceModuleThatIsNoRegularFileIsRefusedAtOnce) {
  WriteText(description_, R"({"root": {"class": "MPersistentComposite", "children": [
      {"class": "GTray", "id": "Tray", "name": "Tray 2", "number": 4,
       "display": {"string": 1202, "module": "Z410RES.DLL"}}]}})");
  const fs::path fifoModules = work_ / "fifo-modules";
  fs::create_directories(fifoModules);
  ASSERT_EQ(mkfifo((fifoModules / "Z410RES.DLL").c_str(), 0600), 0);
  const fs::path endlessModules = work_ / "endless-modules";
  fs::create_directories(endlessModules);
  fs::create_symlink("/dev/zero", endlessModules / "Z410RES.DLL");
  const struct {
    fs::path modules;
    std::string why;
  } cases[] = {
      {fifoModules, "the resource module Z410RES.DLL in " + fifoModules.string() + " cannot be read: it is a FIFO"},
      {endlessModules,
       "the resource module Z410RES.DLL in " + endlessModules.string() + " cannot be read: it is a character device"},
  };
  for (const auto& [modules, why] : cases) {
    SCOPED_TRACE(modules.string());
    const ModelgenRun run = Run({"--modules", modules.string(), "--check", description_.string()});
    EXPECT_EQ(run.status, kProblemStatus);
    EXPECT_NE(run.errors.find(why), std::string::npos) << run.errors;
  }
}

// The limits are the kinds' own: a data file of up to 16 MB and a description of up to 1 MB
// are read, and refused one byte past.
TEST_F(ModelgenFileKindsTest, TheLimitsAreADataFilesAndADescriptions) {
  const fs::path big = work_ / "big";
  const struct {
    uint64_t size;
    std::vector<std::string> arguments;
    std::string refusal;
  } cases[] = {
      {16 << 20, {"--dump", big.string()}, "not a readable data file"},
      {(16 << 20) + 1, {"--dump", big.string()}, "a driver data file holds at most 16777216 bytes"},
      {1 << 20, {"--check", big.string()}, "not valid JSON"},
      {(1 << 20) + 1, {"--check", big.string()}, "a model description holds at most 1048576 bytes"},
  };
  for (const auto& [size, arguments, refusal] : cases) {
    SCOPED_TRACE(std::to_string(size) + " " + arguments.front());
    fs::remove(big);
    WriteText(big, "");
    fs::resize_file(big, size);
    const ModelgenRun run = Run(arguments);
    EXPECT_EQ(run.status, kProblemStatus);
    EXPECT_NE(run.errors.find(refusal), std::string::npos) << run.errors;
  }
}

// A path that holds bytes a terminal acts on (an escape sequence, a line break) is named in
// the refusal with each such byte written \xNN, as drvhost names paths: the refusal stays
// one line and shows the path as it is.
TEST_F(ModelgenFileKindsTest, APathWithControlBytesIsNamedWithThemEscaped) {
  const std::string odd = "odd\x1B[2J\n";
  const std::string shown = "odd\\x1B[2J\\x0A";
  const struct {
    std::vector<std::string> arguments;
    std::string refusal;
  } cases[] = {
      {{"--check", (work_ / odd).string()}, (work_ / shown).string() + ": /: cannot read the file " +
                                                (work_ / shown).string() + ": "},
      {{"--dump", (work_ / odd).string()}, (work_ / shown).string() + ": reading the data file: "},
      {{description_.string(), "-o", (work_ / odd / "out.gpd").string()},
       (work_ / shown / "out.gpd").string() + ": writing the data file: "},
  };
  for (const auto& [arguments, refusal] : cases) {
    SCOPED_TRACE(arguments.front());
    const ModelgenRun run = Run(arguments);
    EXPECT_EQ(run.status, kProblemStatus);
    EXPECT_EQ(run.errors.rfind(refusal, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\x1B'), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
  }
}

// An empty path names no file: each file argument given one is a usage error, before
// anything is read or written; so is a command line the parser refuses.
TEST_F(ModelgenFileKindsTest, AnEmptyPathOrAWrongCommandLineIsAUsageError) {
  const std::string output = (work_ / "out.gpd").string();
  const std::string description = description_.string();
  const std::vector<std::string> commandLines[] = {
      {"", "-o", output},
      {description, "-o", ""},
      {"--check", ""},
      {"--dump", ""},
      {"--modules", "", description, "-o", output},
      {"--no-such-option", description, "-o", output},
      {},
      {"--check", description, "-o", output},
  };
  for (const std::vector<std::string>& arguments : commandLines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ModelgenRun run = Run(arguments);
    EXPECT_EQ(run.status, kUsageStatus) << run.errors;
    EXPECT_NE(run.errors.find("modelgen --help"), std::string::npos) << run.errors;
  }
  EXPECT_FALSE(fs::exists(output));
}

// An option modelgen does not know is named, whatever else the command line lacks.
TEST_F(ModelgenFileKindsTest, AnUnknownOptionIsNamed) {
  const std::vector<std::string> commandLines[] = {
      {"--bogus"}, {"--check", "--bogus"}, {description_.string(), "--bogus", "-o", "x.gpd"}};
  for (const std::vector<std::string>& arguments : commandLines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ModelgenRun run = Run(arguments);
    EXPECT_EQ(run.status, kUsageStatus) << run.errors;
    EXPECT_EQ(run.errors, "modelgen: unknown option --bogus; modelgen --help tells what it takes\n");
  }
  EXPECT_FALSE(fs::exists("x.gpd"));
}

// A reader of the tree that leaves early (a closed pipe) fails the dump with status 1,
// naming standard output, instead of ending it by the signal.
TEST_F(ModelgenFileKindsTest, ADumpWhoseReaderHasLeftFails) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  close(pipe[0]);
  const fs::path errors = work_ / "errors.txt";
  const int status = RunProgram(
      {::test::ModelgenProgram(), "--dump", (modelgen::test::GoldenDir() / "small.gpd").string()},
      [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      });
  close(pipe[1]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kProblemStatus);
  EXPECT_EQ(ReadAll(errors), "standard output: writing the tree: standard output is a pipe whose reader has gone\n");
}

}  // namespace
