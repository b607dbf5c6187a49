// The host's one reader of the files a program reads, by each of its two rules: what becomes
// of each kind of path a user can name as an input (a regular file, standard input, a pipe,
// a FIFO with or without a writer, a device, a terminal, what cannot be read), and of the
// same kinds where only a regular file may serve.
#include "platform/files/HostInputFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/HostFileRefusal.h"
#include "support/TestFolder.h"
#include "support/Waits.h"
#include "support/Watchdog.h"

// Named, as the unity build puts this file beside others of the same helpers' names.
namespace hostinputtest {
namespace {

namespace fs = std::filesystem;
using Refusal = plat::HostInputFile::Refusal;
using Rule = plat::HostInputFile::Rule;
using Wait = plat::HostInputFile::Wait;

constexpr uint64_t kLimit = 100;

void Store(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string TextOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Writes the text into the descriptor on a thread of its own, then closes it: a writer that
// blocks while the reader has not taken its bytes yet.
class Writer {
 public:
  Writer(int descriptor, std::string text)
      : thread_([descriptor, text = std::move(text)] {
          for (size_t done = 0; done < text.size();) {
            const ssize_t put = write(descriptor, text.data() + done, text.size() - done);
            if (put <= 0) break;
            done += static_cast<size_t>(put);
          }
          close(descriptor);
        }) {}
  ~Writer() { thread_.join(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

 private:
  std::thread thread_;
};

// Standard input taken from a descriptor for as long as it lives, then given back.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int descriptor) : saved_(dup(STDIN_FILENO)) { dup2(descriptor, STDIN_FILENO); }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

class HostInputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::test::FreshTestFolder("host-input");
    // A writer whose reader stopped early must fail the test, not end the program.
    previousPipeAction_ = signal(SIGPIPE, SIG_IGN);
    previousNotice_ = plat::HostInputFile::SayWhenWaiting([this](Wait wait, const fs::path& input) {
      said_.push_back({wait, input});
      if (onWait_) std::exchange(onWait_, nullptr)();
    });
  }
  void TearDown() override {
    plat::HostInputFile::SayWhenWaiting(previousNotice_);
    signal(SIGPIPE, previousPipeAction_);
    for (const int descriptor : held_) close(descriptor);
    fs::remove_all(folder_);
  }

  // A descriptor closed when the test ends.
  int Held(int descriptor) {
    held_.push_back(descriptor);
    return descriptor;
  }

  fs::path Fifo(const std::string& name) const {
    const fs::path fifo = folder_ / name;
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
  }

  // The read end of a pipe whose writer wrote the text and left.
  static int PipeHolding(const std::string& text) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    return ends[0];
  }

  struct Said {
    Wait wait;
    fs::path input;
  };

  fs::path folder_;
  std::vector<Said> said_;
  // Done when the read says it waits: the writer or the user coming then.
  std::function<void()> onWait_;
  std::vector<int> held_;
  std::optional<Writer> writer_;
  std::optional<StandardInputFrom> standardInput_;

 private:
  plat::HostInputFile::WaitNotice previousNotice_;
  sighandler_t previousPipeAction_ = SIG_DFL;
};

// Each kind of input a user can name, read by the FileOrStream rule with a limit of 100
// bytes: what it gives, how it is refused, and what the read says before it waits. A
// stream's bytes are counted (one past the limit refuses it, with the count); a regular
// file keeps its size check before it is read.
TEST_F(HostInputFileTest, EachKindOfInputAUserNamesIsReadOnceUpToTheLimit) {
  const std::string fits(kLimit, 'a');
  const std::string over(kLimit + 1, 'b');
  const std::string large(300 * 1024, 'c');  // more than a pipe holds: the writer waits on the read
  const struct Case {
    const char* name;
    std::function<fs::path()> make;  // prepares the input and answers its path
    uint64_t limit;
    Refusal refusal;
    std::string bytes;
    uint64_t size;  // the size a refusal for the size tells
    bool counted;
    std::string kind;
    std::vector<Wait> said;
  } cases[] = {
      {"a regular file of the limit",
       [&] {
         Store(folder_ / "fits", fits);
         return folder_ / "fits";
       },
       kLimit, Refusal::None, fits, kLimit, false, "", {}},
      {"a regular file one byte past it",
       [&] {
         Store(folder_ / "over", over);
         return folder_ / "over";
       },
       kLimit, Refusal::TooLarge, "", kLimit + 1, false, "", {}},
      {"a file named -, named by its folder",
       [&] {
         Store(folder_ / "-", "dash");
         return folder_ / "-";
       },
       kLimit, Refusal::None, "dash", 4, false, "", {}},
      {"- from a pipe of the limit",
       [&] {
         standardInput_.emplace(Held(PipeHolding(fits)));
         return fs::path("-");
       },
       kLimit, Refusal::None, fits, kLimit, true, "", {}},
      {"- from a pipe one byte past it",
       [&] {
         standardInput_.emplace(Held(PipeHolding(over)));
         return fs::path("-");
       },
       kLimit, Refusal::TooLarge, "", kLimit + 1, true, "", {}},
      {"/dev/fd/N of a pipe, as <(...) names one",
       [&] { return fs::path("/dev/fd/" + std::to_string(Held(PipeHolding("piped")))); }, kLimit, Refusal::None,
       "piped", 5, true, "", {}},
      {"/dev/fd/N of a pipe whose writer left having written nothing",
       [&] { return fs::path("/dev/fd/" + std::to_string(Held(PipeHolding("")))); }, kLimit, Refusal::None, "", 0,
       true, "", {}},
      {"a FIFO with a writer",
       [&] {
         const fs::path fifo = Fifo("written");
         Held(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));  // lets the writer open without waiting
         writer_.emplace(open(fifo.c_str(), O_WRONLY), large);
         return fifo;
       },
       1024 * 1024, Refusal::None, large, large.size(), true, "", {}},
      {"a FIFO whose writer comes later",
       [&] {
         const fs::path fifo = Fifo("later");
         onWait_ = [this, fifo] { writer_.emplace(open(fifo.c_str(), O_WRONLY), "late"); };
         return fifo;
       },
       kLimit, Refusal::None, "late", 4, true, "", {Wait::ForAWriter}},
      {"/dev/zero", [] { return fs::path("/dev/zero"); }, kLimit, Refusal::TooLarge, "", kLimit + 1, true, "", {}},
      {"/dev/null", [] { return fs::path("/dev/null"); }, kLimit, Refusal::None, "", 0, true, "", {}},
      {"a folder", [&] { return folder_; }, kLimit, Refusal::Folder, "", 0, false, "", {}},
      {"a link that leads nowhere",
       [&] {
         fs::create_symlink("missing", folder_ / "dangling");
         return folder_ / "dangling";
       },
       kLimit, Refusal::CannotOpen, "", 0, false, "a symbolic link that leads nowhere", {}},
      {"a loop of links",
       [&] {
         fs::create_symlink("loop", folder_ / "loop");
         return folder_ / "loop";
       },
       kLimit, Refusal::CannotOpen, "", 0, false, "a symbolic link in a loop of links", {}},
      {"a socket",
       [&] {
         const fs::path path = folder_ / "socket";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         EXPECT_EQ(bind(Held(socket(AF_UNIX, SOCK_STREAM, 0)), reinterpret_cast<sockaddr*>(&address), sizeof address),
                   0);
         return path;
       },
       kLimit, Refusal::NotRegular, "", 0, false, "a socket", {}},
  };
  const testsupport::Watchdog watchdog("reading every kind of input");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    said_.clear();
    const fs::path input = c.make();
    plat::HostInputFile::Result read = plat::HostInputFile::Read(input, c.limit, Rule::FileOrStream);
    writer_.reset();
    standardInput_.reset();
    EXPECT_EQ(read.refusal, c.refusal);
    EXPECT_EQ(read.rule, Rule::FileOrStream);
    EXPECT_TRUE(TextOf(read.bytes) == c.bytes) << read.bytes.size() << " bytes";
    EXPECT_EQ(read.kind, c.kind);
    if (c.refusal == Refusal::None || c.refusal == Refusal::TooLarge) {
      EXPECT_EQ(read.size, c.size);
      EXPECT_EQ(read.counted, c.counted);
    }
    ASSERT_EQ(said_.size(), c.said.size());
    for (size_t i = 0; i < c.said.size(); ++i) {
      EXPECT_EQ(said_[i].wait, c.said[i]);
      EXPECT_EQ(said_[i].input, input);
    }
  }
}

// A refusal says what the input is or gave, in the words of the rule it was read by: a
// stream past its limit with the bytes read, a regular file with its size.
TEST_F(HostInputFileTest, ARefusalNamesTheLimitAndWhatWasRead) {
  Store(folder_ / "over", std::string(kLimit + 1, 'b'));
  const plat::HostFileRefusal::Content content{"a script", kLimit};
  const struct {
    fs::path input;
    Rule rule;
    std::string why;
  } cases[] = {
      {"/dev/zero", Rule::FileOrStream, "it gives more than 100 bytes (reading stopped after 101); a script holds at most 100 bytes"},
      {folder_ / "over", Rule::FileOrStream, "it holds 101 bytes; a script holds at most 100 bytes"},
      {folder_ / "over", Rule::RegularFile, "it holds 101 bytes; a script is a regular file of at most 100 bytes"},
      {"/dev/zero", Rule::RegularFile,
       "it is a character device, not a regular file; a script is a regular file of at most 100 bytes"},
      {folder_ / "missing", Rule::FileOrStream, "the file cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.string());
    EXPECT_EQ(plat::HostFileRefusal::OfInput(plat::HostInputFile::Read(c.input, kLimit, c.rule), content), c.why);
  }
}

// A terminal is read after a word saying so, named as a path or as standard input, until
// the user types the end of the input.
TEST_F(HostInputFileTest, ATerminalIsReadAfterAWordSayingSo) {
  const int master = Held(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const fs::path terminal = ptsname(master);
  const auto typeALineAndTheEnd = [master] {
    const std::string typed = "page 1\n\x04";
    EXPECT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  };
  const testsupport::Watchdog watchdog("reading a terminal");
  for (const bool asStandardInput : {false, true}) {
    SCOPED_TRACE(asStandardInput ? "-" : terminal.string());
    said_.clear();
    if (asStandardInput) standardInput_.emplace(Held(open(terminal.c_str(), O_RDWR | O_NOCTTY)));
    onWait_ = typeALineAndTheEnd;
    const fs::path input = asStandardInput ? fs::path("-") : terminal;
    const plat::HostInputFile::Result read = plat::HostInputFile::Read(input, kLimit, Rule::FileOrStream);
    standardInput_.reset();
    EXPECT_EQ(read.refusal, Refusal::None);
    EXPECT_EQ(TextOf(read.bytes), "page 1\n");
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_EQ(said_[0].wait, Wait::OnATerminal);
    EXPECT_EQ(said_[0].input, input);
  }
}

// An input the user may not read is refused with why, and nothing of it is read. Read in a
// child process of a user without rights over the file (root there becomes nobody, as root
// may read any file).
TEST_F(HostInputFileTest, AnInputWithoutPermissionIsRefusedWithWhy) {
  const fs::path secret = folder_ / "private";
  Store(secret, "secret");
  fs::permissions(secret, fs::perms::none);
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec);
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    const plat::HostInputFile::Result read = plat::HostInputFile::Read(secret, kLimit, Rule::FileOrStream);
    const bool refused = read.refusal == Refusal::CannotOpen && read.error == EACCES && read.bytes.empty();
    _exit(refused ? 0 : 1);
  }
  const int status = ::test::WaitForEnd(child, "a read as the user nobody");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// By the RegularFile rule only a regular file of at most the limit is read; every other
// kind is refused without a byte read and without waiting, a file over the limit by its
// size alone.
TEST_F(HostInputFileTest, OnlyARegularFileWithinTheLimitIsReadByTheRegularFileRule) {
  const fs::path fits = folder_ / "fits";
  const fs::path over = folder_ / "over";
  const fs::path fifo = Fifo("fifo");
  Store(fits, std::string(100, 'a'));
  Store(over, std::string(101, 'a'));
  fs::create_symlink("fits", folder_ / "link");
  fs::create_symlink("/dev/zero", folder_ / "endless");
  const struct {
    fs::path path;
    Refusal refusal;
    std::string kind;
  } cases[] = {
      {fits, Refusal::None, ""},
      {folder_ / "link", Refusal::None, ""},
      {over, Refusal::TooLarge, ""},
      {folder_, Refusal::Folder, ""},
      {fifo, Refusal::NotRegular, "a FIFO"},
      {folder_ / "endless", Refusal::NotRegular, "a character device"},
      {folder_ / "missing", Refusal::CannotOpen, ""},
  };
  const testsupport::Watchdog watchdog("reading inputs that never end");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const plat::HostInputFile::Result checked = plat::HostInputFile::Check(c.path, 100);
    const plat::HostInputFile::Result read = plat::HostInputFile::Read(c.path, 100, Rule::RegularFile);
    EXPECT_EQ(checked.refusal, c.refusal);
    EXPECT_EQ(read.refusal, c.refusal);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_TRUE(checked.bytes.empty());
    EXPECT_EQ(read.bytes.size(), c.refusal == Refusal::None ? 100u : 0u);
    if (c.refusal == Refusal::TooLarge) {
      EXPECT_EQ(read.size, 101u);
    }
    if (c.refusal == Refusal::CannotOpen) {
      EXPECT_EQ(read.error, ENOENT);
    }
  }
  EXPECT_TRUE(said_.empty());
}

// A regular file is read to its end, not to the size it told: a kernel's file that tells 0
// bytes is read whole (within the limit) or refused past it, never cut to its first byte.
TEST_F(HostInputFileTest, ARegularFileIsReadToItsEndWhateverSizeItTells) {
  const fs::path told = "/proc/self/mountinfo";
  ASSERT_EQ(fs::file_size(told), 0u) << "a file whose size tells nothing";
  std::ostringstream text;
  text << std::ifstream(told).rdbuf();
  const std::string whole = text.str();
  ASSERT_GT(whole.size(), 1u);
  for (const Rule rule : {Rule::RegularFile, Rule::FileOrStream}) {
    const plat::HostInputFile::Result read = plat::HostInputFile::Read(told, 1 << 20, rule);
    EXPECT_EQ(read.refusal, Refusal::None);
    // The file tells the mounts of this moment: a mount made meanwhile changes it.
    EXPECT_EQ(TextOf(read.bytes).substr(0, 64), whole.substr(0, 64));
    EXPECT_GT(read.bytes.size(), 1u);
    const plat::HostInputFile::Result over = plat::HostInputFile::Read(told, 1, rule);
    EXPECT_EQ(over.refusal, Refusal::TooLarge);
    EXPECT_EQ(over.size, 2u);
  }
}

}  // namespace
}  // namespace hostinputtest
