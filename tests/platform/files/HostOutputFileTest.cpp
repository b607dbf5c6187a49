// The host's one writer of output files: what becomes of each kind of path a user can name.
#include "platform/files/HostOutputFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "platform/files/FileFaults.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostWorkFolder.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/system/World.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/Waits.h"
#include "support/Watchdog.h"
#include "support/WorldTest.h"

namespace {

namespace fs = std::filesystem;
using Owner = plat::HostOutputFile::Owner;
using Way = plat::HostOutputFile::Way;

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Store(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Reads a FIFO to its end on a thread of its own, as the program a user pipes into does.
std::future<std::string> ReadFifo(const fs::path& fifo) {
  return std::async(std::launch::async, [fifo] {
    std::string bytes;
    const int descriptor = open(fifo.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(descriptor, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    close(descriptor);
    return bytes;
  });
}

class HostOutputFileTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    folder_ = ::test::FreshTestFolder("host-output");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    WorldTest::TearDown();
  }

  fs::path folder_;
};

// Each kind of target: a regular file is written into, a new name made, a link's target
// written while the link stays, a FIFO and a device written into; a user's files named like
// a working file (X.partial, X.new-...) are never taken.
TEST_F(HostOutputFileTest, EachKindOfTargetGetsTheBytesItsOwnWay) {
  const fs::path file = folder_ / "job.out";
  const fs::path linkTarget = folder_ / "linked.out";
  const fs::path link = folder_ / "link.out";
  const fs::path fifo = folder_ / "fifo.out";
  const fs::path nullLink = folder_ / "null.out";
  const fs::path dangling = folder_ / "dangling.out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", nullLink);
  fs::create_symlink("made-through-a-link.out", dangling);
  Store(file, "earlier job");
  ::chmod(file.c_str(), 0640);
  Store(linkTarget, "earlier");
  fs::create_symlink("linked.out", link);
  for (const char* own : {"job.out.partial", "job.out.new-abcdef", "link.out.partial"}) Store(folder_ / own, "mine");
  const struct {
    fs::path target;
    plat::HostOutputFile::Way way;
    fs::path receiver;  // where the bytes are read back; empty: not readable (the null device)
  } cases[] = {
      {file, Way::CopyInto, file},
      {folder_ / "new.out", Way::Replace, folder_ / "new.out"},
      {link, Way::CopyInto, linkTarget},
      {dangling, Way::Replace, folder_ / "made-through-a-link.out"},
      {fifo, Way::WriteInto, fifo},
      {nullLink, Way::WriteInto, {}},
  };
  const std::string job(100 * 1024, 'j');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const testsupport::Watchdog watchdog("writing " + c.target.string());
    std::future<std::string> read;
    if (c.target == fifo) read = ReadFifo(fifo);
    plat::HostOutputFile out(c.target, Owner::User);
    ASSERT_EQ(out.Open(), 0);
    EXPECT_EQ(out.Where().way, c.way);
    ASSERT_EQ(out.Write(BytesOf(job.substr(0, 10))), 0);
    ASSERT_EQ(out.Write(BytesOf(job.substr(10))), 0);
    ASSERT_EQ(out.Commit(), 0);
    if (c.target == fifo) {
      EXPECT_EQ(read.get(), job);
    } else if (!c.receiver.empty()) {
      EXPECT_EQ(::test::ReadHostFileText(c.receiver), job);
    }
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "linked.out");
  EXPECT_TRUE(fs::is_symlink(nullLink));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640)) << "the replaced file's mode is kept";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const char* made : {"new.out", "made-through-a-link.out"}) {
    EXPECT_EQ(fs::status(folder_ / made).permissions() & fs::perms::all, fs::perms(0666 & ~mask))
        << made << " takes the mode the user's mask gives";
  }
  for (const char* own : {"job.out.partial", "job.out.new-abcdef", "link.out.partial"}) {
    EXPECT_EQ(::test::ReadHostFileText(folder_ / own), "mine") << own;
  }
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"job.out", "job.out.new-abcdef", "job.out.partial", "link.out",
                                                    "link.out.partial", "linked.out", "new.out", "fifo.out",
                                                    "null.out", "dangling.out", "made-through-a-link.out"}))
      << "no temporary is left";
}

// Targets nothing can be written to are refused before anything is made.
TEST_F(HostOutputFileTest, ATargetThatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
  fs::create_directories(folder_ / "a folder");
  Store(folder_ / "a file", "mine");
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  const struct {
    fs::path target;
    int error;
  } cases[] = {
      {folder_ / "a folder", EISDIR},
      {folder_ / "no folder" / "job.out", ENOENT},
      {folder_ / "a file" / "job.out", ENOTDIR},
      {folder_ / "loop-a", ELOOP},
      {fs::path(), ENOENT},
  };
  const std::set<std::string> before = Names(folder_);
  for (const auto& c : cases) {
    plat::HostOutputFile::Destination destination;
    EXPECT_EQ(plat::HostOutputFile::Resolve(c.target, destination), c.error) << c.target;
    plat::HostOutputFile out(c.target, Owner::User);
    EXPECT_EQ(out.Open(), c.error) << c.target;
    EXPECT_FALSE(out.IsOpen());
  }
  EXPECT_EQ(Names(folder_), before);
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder"));
}

// Every way a write can end short leaves a regular target as it was and no temporary, a
// user's file copied into as the host's own file replaced whole: a disk that has room for
// the new bytes but not for their copy into the file is found before the file is touched. A
// device that refuses the bytes says why.
TEST_F(HostOutputFileTest, AWriteThatEndsShortLeavesTheTargetAsItWasAndNoTemporary) {
  using Kind = plat::FileFaults::Kind;
  const fs::path target = folder_ / "job.out";
  const std::string job(200 * 1024, 'x');
  const struct {
    const char* name;
    Owner owner;
    std::function<void()> fault;
    bool commit;
  } cases[] = {
      {"dropped without commit", Owner::User, [] {}, false},
      {"failed write", Owner::User, [] { plat::Current<plat::FileFaults>().Fail(Kind::Write, 1); }, true},
      {"disk full", Owner::User, [] { plat::Current<plat::FileFaults>().SetFreeSpace(1000); }, true},
      {"no room for the copy", Owner::User,
       [&] { plat::Current<plat::FileFaults>().SetFreeSpace(job.size() + 1000); }, true},
      {"the host's own, dropped without commit", Owner::Host, [] {}, false},
      {"the host's own, disk full", Owner::Host, [] { plat::Current<plat::FileFaults>().SetFreeSpace(1000); }, true},
      {"the host's own, failed close", Owner::Host, [] { plat::Current<plat::FileFaults>().Fail(Kind::Close, 1); },
       true},
      {"the host's own, failed rename", Owner::Host,
       [] { plat::Current<plat::FileFaults>().Fail(Kind::Rename, 1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::World::Reset();
    Store(target, "earlier job");
    {
      plat::HostOutputFile out(target, c.owner);
      ASSERT_EQ(out.Open(), 0);
      EXPECT_EQ(plat::HostOutputFile::IsTemporaryOf(out.WorkingFile(), target), c.owner == Owner::Host)
          << out.WorkingFile();
      c.fault();
      const int wrote = out.Write(BytesOf(job));
      if (c.commit) {
        EXPECT_NE(wrote == 0 ? out.Commit() : wrote, 0);
      }
    }
    EXPECT_EQ(::test::ReadHostFileText(target), "earlier job");
    EXPECT_EQ(Names(folder_), std::set<std::string>{"job.out"});
  }
  fs::create_symlink("/dev/full", folder_ / "full.out");
  plat::HostOutputFile full(folder_ / "full.out", Owner::User);
  ASSERT_EQ(full.Open(), 0);
  const int wrote = full.Write(BytesOf(job));
  EXPECT_EQ(wrote == 0 ? full.Commit() : wrote, ENOSPC);
  EXPECT_TRUE(fs::is_symlink(folder_ / "full.out"));
}

// A user's new name is nothing until its Commit, and then the whole file at once: nothing is
// beside it while it is written (its temporary has no name), nor after a failure; the
// host's own new file is written into a named temporary beside it, renamed into place.
TEST_F(HostOutputFileTest, ANewNameIsMadeWholeAtCommitWithNothingBesideItBefore) {
  const fs::path target = folder_ / "job.out";
  const std::string job(200 * 1024, 'x');
  for (const Owner owner : {Owner::User, Owner::Host}) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string(owner == Owner::User ? "a user's" : "the host's") + (fails ? ", failed" : ""));
      plat::World::Reset();
      fs::remove(target);
      plat::HostOutputFile out(target, owner);
      ASSERT_EQ(out.Open(), 0);
      EXPECT_EQ(out.Where().way, Way::Replace);
      ASSERT_EQ(out.Write(BytesOf(job)), 0);
      ASSERT_EQ(out.Flush(), 0);
      const std::set<std::string> beside = Names(folder_);
      if (owner == Owner::User) {
        EXPECT_EQ(out.WorkingFile(), target);
        EXPECT_EQ(beside, std::set<std::string>{});
      } else {
        EXPECT_TRUE(plat::HostOutputFile::IsTemporaryOf(out.WorkingFile(), target)) << out.WorkingFile();
        EXPECT_EQ(beside, std::set<std::string>{out.WorkingFile().filename().string()});
      }
      if (fails) plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 1);
      EXPECT_EQ(out.Commit(), fails ? EACCES : 0);
      EXPECT_EQ(::test::ReadHostFileText(target), fails ? "" : job);
      EXPECT_EQ(Names(folder_), fails ? std::set<std::string>{} : std::set<std::string>{"job.out"});
    }
  }
}

// The host's own whole writes and copies (a kept machine's files laid into its world) take
// no fault meant for the machine, copy every byte over several pieces, and tell a full disk
// as such.
TEST_F(HostOutputFileTest, TheHostsOwnWholeWritesTellAFullDisk) {
  std::string content(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 % 251);
  const fs::path source = folder_ / "module.dll";
  const fs::path copy = folder_ / "copy.dll";
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Write, 1);
  ASSERT_EQ(plat::WriteWholeHostFile(source, BytesOf(content)), 0);
  ASSERT_EQ(plat::CopyWholeHostFile(source, copy), 0);
  EXPECT_EQ(::test::ReadHostFileText(source), content);
  EXPECT_EQ(::test::ReadHostFileText(copy), content);

  EXPECT_EQ(plat::WriteWholeHostFile("/dev/full", BytesOf(content)), ENOSPC);
  EXPECT_EQ(plat::CopyWholeHostFile(source, "/dev/full"), ENOSPC);
  EXPECT_EQ(plat::CopyWholeHostFile(folder_ / "missing.dll", folder_ / "never.dll"), ENOENT);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"copy.dll", "module.dll"}));
}

// A work folder is the piece of work's own, and goes with everything in it.
TEST_F(HostOutputFileTest, AWorkFolderIsUniqueAndGoesWhole) {
  fs::path first;
  {
    const plat::HostWorkFolder one("test-");
    const plat::HostWorkFolder two("test-");
    ASSERT_FALSE(one.Path().empty()) << one.Error();
    EXPECT_NE(one.Path(), two.Path());
    Store(one.Path() / "inside", "work");
    first = one.Path();
  }
  EXPECT_FALSE(fs::exists(first));
}

// Writes the text through a user's output onto `target` and commits it.
int WriteWhole(const fs::path& target, const std::string& text, Owner owner = Owner::User) {
  plat::HostOutputFile out(target, owner);
  int error = out.Open();
  if (error == 0) error = out.Write(BytesOf(text));
  return error == 0 ? out.Commit() : error;
}

// A user's existing file is written into: its inode, owner, mode and other names stay, the
// other names see the new bytes, and a shorter content cuts it to its own length. Until the
// commit, and after a run dropped the output, it holds what it held. The host's own file is
// replaced whole by a rename: a new inode, the other name keeping the old bytes.
TEST_F(HostOutputFileTest, AUsersFileIsWrittenIntoAndKeepsItsInodeModeAndLinks) {
  const fs::path file = folder_ / "a.dm";
  const fs::path other = folder_ / "b.dm";
  Store(file, "the earlier, longer content of the file");
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  fs::create_hard_link(file, other);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  {
    plat::HostOutputFile dropped(file, Owner::User);
    ASSERT_EQ(dropped.Open(), 0);
    ASSERT_EQ(dropped.Write(BytesOf("never")), 0);
    ASSERT_EQ(dropped.Flush(), 0);
    EXPECT_EQ(::test::ReadHostFileText(file), "the earlier, longer content of the file");
  }
  const std::string shorter("new\0bytes", 9);
  ASSERT_EQ(WriteWhole(file, shorter), 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(::test::ReadHostFileText(file), shorter);
  EXPECT_EQ(::test::ReadHostFileText(other), shorter);

  ASSERT_EQ(WriteWhole(file, "the machine's", Owner::Host), 0);
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(::test::ReadHostFileText(file), "the machine's");
  EXPECT_EQ(::test::ReadHostFileText(other), shorter);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"a.dm", "b.dm"})) << "no temporary is left";
}

// The host's own file is made anew at its very name, whatever another user put there: a
// symbolic link is replaced, not followed, a hard link no longer shares the new bytes, and
// the new file is no file others may write, whatever the user's mask. So is a file that a
// user's output writes into a folder of the host's own (HostsOwnFolder), and a file the
// host lays down whole (WriteWholeHostFile).
TEST_F(HostOutputFileTest, TheHostsOwnFileIsMadeAnewAtItsName) {
  const fs::path own = folder_ / "own";
  fs::create_directory(own);
  const fs::path planted = folder_ / "planted";
  const std::vector<std::pair<const char*, std::function<int(const fs::path&)>>> writers = {
      {"the host's own", [](const fs::path& file) { return WriteWhole(file, "new", Owner::Host); }},
      {"the host's own, with the run",
       [](const fs::path& file) {
         plat::HostOutputFile out(file, Owner::Host, plat::HostOutputFile::Commitment::WithTheRun);
         int error = out.Open();
         if (error == 0) error = out.Write(BytesOf("new"));
         return error == 0 ? out.Commit() : error;
       }},
      {"a user's, in a folder of the host's own",
       [&own](const fs::path& file) {
         const plat::HostsOwnFolder held(own);
         return WriteWhole(file, "new");
       }},
      {"laid down whole", [](const fs::path& file) { return plat::WriteWholeHostFile(file, BytesOf("new")); }},
  };
  const mode_t mask = ::umask(0);
  for (const auto& [who, write] : writers) {
    for (const bool symbolic : {true, false}) {
      SCOPED_TRACE(std::string(who) + (symbolic ? ", a symbolic link" : ", a hard link"));
      Store(planted, "planted");
      const fs::path name = own / "job.prn";
      if (symbolic) {
        fs::create_symlink(planted, name);
      } else {
        fs::create_hard_link(planted, name);
      }
      ASSERT_EQ(write(name), 0);
      EXPECT_EQ(::test::ReadHostFileText(planted), "planted");
      EXPECT_EQ(::test::ReadHostFileText(name), "new");
      struct stat info {};
      ASSERT_EQ(::lstat(name.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_nlink, 1u);
      EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << info.st_mode;
      fs::remove(name);
      fs::remove(planted);
    }
  }
  ::umask(mask);
  EXPECT_TRUE(fs::is_empty(own)) << "a temporary is left";
}

// A descriptor the process holds (/dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N) is written
// through in its own mode: after `>>` the bytes follow what the file held, after other bytes
// at its place they follow those, and nothing is cut; the bytes wait for the commit. A
// descriptor not open, or open for reading only, is refused; `-` is standard output, and a
// file named `-` is reached as ./-.
TEST_F(HostOutputFileTest, ADescriptorIsWrittenThroughInItsOwnMode) {
  const fs::path log = folder_ / "log";
  const std::string folders[] = {"/dev/fd/", "/proc/self/fd/", "/proc/" + std::to_string(::getpid()) + "/fd/"};
  Store(log, "LINE\n");
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appending, 0);
  std::string expected = "LINE\n";
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const fs::path target = folder + std::to_string(appending);
    plat::HostOutputFile out(target, Owner::User);
    ASSERT_EQ(out.Open(), 0);
    EXPECT_EQ(out.Where().way, Way::AddThrough);
    EXPECT_EQ(out.Where().descriptor, appending);
    ASSERT_EQ(out.Write(BytesOf("DEVMODE " + folder + "\n")), 0);
    ASSERT_EQ(out.Flush(), 0);
    EXPECT_EQ(::test::ReadHostFileText(log), expected) << "held until the commit";
    ASSERT_EQ(out.Commit(), 0);
    expected += "DEVMODE " + folder + "\n";
    EXPECT_EQ(::test::ReadHostFileText(log), expected);
  }
  ::close(appending);

  const fs::path placed = folder_ / "placed";
  Store(placed, "H\n0123456789");
  const int atItsPlace = ::open(placed.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(::lseek(atItsPlace, 2, SEEK_SET), 2);
  ASSERT_EQ(WriteWhole("/dev/fd/" + std::to_string(atItsPlace), "ab"), 0);
  EXPECT_EQ(::test::ReadHostFileText(placed), "H\nab23456789");
  EXPECT_EQ(::lseek(atItsPlace, 0, SEEK_CUR), 4) << "the descriptor's place moved past the bytes";
  ::close(atItsPlace);

  const int reading = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  int unused[2];
  ASSERT_EQ(::pipe(unused), 0);
  ::close(unused[1]);
  plat::HostOutputFile::Destination destination;
  EXPECT_EQ(plat::HostOutputFile::Resolve("/dev/fd/" + std::to_string(reading), destination), EBADF);
  EXPECT_EQ(plat::HostOutputFile::Resolve("/dev/fd/" + std::to_string(unused[1]), destination), EBADF);
  EXPECT_EQ(WriteWhole("/proc/self/fd/" + std::to_string(unused[1]), "x"), EBADF);
  ::close(reading);
  ::close(unused[0]);
  EXPECT_EQ(::test::ReadHostFileText(log), expected);

  ASSERT_EQ(plat::HostOutputFile::Resolve("-", destination), 0);
  EXPECT_EQ(destination.descriptor, STDOUT_FILENO);
  EXPECT_TRUE(plat::HostOutputFile::LeadsTo("-", STDOUT_FILENO));
  const fs::path current = fs::current_path();
  fs::current_path(folder_);
  const int named = WriteWhole("./-", "a file named -");
  fs::current_path(current);
  ASSERT_EQ(named, 0);
  EXPECT_EQ(::test::ReadHostFileText(folder_ / "-"), "a file named -");
}

// A file the user may not write is refused when the output is opened, before a byte is
// written, and keeps what it held; so is a new name in a folder the user may not write. Run
// as another user where the test runs as root (who may write every file).
TEST_F(HostOutputFileTest, AFileTheUserMayNotWriteIsRefused) {
  const fs::path file = folder_ / "theirs.dm";
  const fs::path closedFolder = folder_ / "closed";
  Store(file, "theirs");
  fs::create_directories(closedFolder);
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(file.c_str(), root ? 0644 : 0444), 0);
  ASSERT_EQ(::chmod(closedFolder.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  const auto refusals = [&]() -> std::string {
    std::string wrong;
    for (const fs::path& target : {file, closedFolder / "new.dm"}) {
      plat::HostOutputFile::Destination destination;
      if (plat::HostOutputFile::Resolve(target, destination) != 0 ||
          plat::HostOutputFile::CheckAccess(destination) != EACCES) {
        wrong += "CheckAccess " + target.string() + "; ";
      }
      plat::HostOutputFile out(target, Owner::User);
      if (out.Open() != EACCES) wrong += "Open " + target.string() + "; ";
    }
    return wrong;
  };
  if (!root) {
    EXPECT_EQ(refusals(), "");
  } else {
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
      const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
      ::_exit(!dropped ? 2 : refusals().empty() ? 0 : 1);
    }
    const int status = ::test::WaitForEnd(child, "the writes as the user nobody");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot run as the user nobody";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a refusal failed as another user: " << status;
  }
  ::chmod(closedFolder.c_str(), 0755);
  EXPECT_EQ(::test::ReadHostFileText(file), "theirs");
  EXPECT_TRUE(fs::is_empty(closedFolder));
}

// Every legal name is written, to 255 bytes (NAME_MAX): a new name, a user's file and the
// host's own, whose temporary's name is cut short where NAME.new-XXXXXX would not fit.
TEST_F(HostOutputFileTest, EveryNameUpToTheLongestIsWritten) {
  for (const size_t length : {244u, 245u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path target = folder_ / std::string(length, 'n');
    ASSERT_EQ(WriteWhole(target, "new"), 0);
    ASSERT_EQ(WriteWhole(target, "written into"), 0);
    EXPECT_EQ(::test::ReadHostFileText(target), "written into");
    plat::HostOutputFile own(target, Owner::Host);
    ASSERT_EQ(own.Open(), 0);
    EXPECT_LE(own.WorkingFile().filename().string().size(), 255u);
    EXPECT_TRUE(plat::HostOutputFile::IsTemporaryOf(own.WorkingFile(), target)) << own.WorkingFile();
    ASSERT_EQ(own.Write(BytesOf("replaced")), 0);
    ASSERT_EQ(own.Commit(), 0);
    EXPECT_EQ(::test::ReadHostFileText(target), "replaced");
    fs::remove(target);
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

// The temporaries of a target are told by their name alone: the whole name where it fits
// with ".new-XXXXXX" in NAME_MAX bytes, its first 244 bytes where it does not, in the
// target's own folder.
TEST_F(HostOutputFileTest, TheTemporariesOfATargetAreToldByName) {
  const std::string n244(244, 'n');
  const std::string n245(245, 'n');
  const std::string n255(255, 'n');
  const std::string m255 = n244 + std::string(11, 'm');
  const struct {
    fs::path file;
    fs::path target;
    bool temporary;
  } cases[] = {
      {"/s/machine.state.new-a1B2c3", "/s/machine.state", true},
      {"/s/machine.state.new-a1B2c3", "/t/machine.state", false},
      {"/s/machine.state.a1B2c3", "/s/machine.state", false},
      {"/s/machine.state.new-mybackup", "/s/machine.state", false},
      {"/s/machine.state.new-a", "/s/machine.state", false},
      {"/s/machine.state.new-a1B2c", "/s/machine.state", false},
      {"/s/machine.state.new-a1B2c3d", "/s/machine.state", false},
      {"/s/machine.state.new-a1B2c!", "/s/machine.state", false},
      {"/s/machine.statenew-a1B2c3", "/s/machine.state", false},
      {"/s/machine.fresh.new-a1B2c3", "/s/machine.state", false},
      {"/s/" + n244 + ".new-a1B2c3", "/s/" + n244, true},
      {"/s/" + n244 + ".new-a1B2c3", "/s/" + n245, true},
      {"/s/" + n244 + ".new-a1B2c3", "/s/" + n255, true},
      {"/s/" + n244 + ".new-a1B2c3", "/s/" + m255, true},
      {"/s/" + std::string(243, 'n') + ".new-a1B2c3", "/s/" + n255, false},
      {"/s/" + n255, "/s/" + n255, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::HostOutputFile::IsTemporaryOf(c.file, c.target), c.temporary)
        << c.file.filename().string().size() << " " << c.target.filename().string().size();
  }
}

}  // namespace
