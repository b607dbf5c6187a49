// The host's one writer of output files: what becomes of each kind of path a user can name.
#include "platform/files/HostOutputFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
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
#include "platform/system/World.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/Watchdog.h"
#include "support/WorldTest.h"

namespace {

namespace fs = std::filesystem;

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

// Each kind of target: a regular file is replaced whole, a new name made, a link's target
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
      {file, plat::HostOutputFile::Way::Replace, file},
      {folder_ / "new.out", plat::HostOutputFile::Way::Replace, folder_ / "new.out"},
      {link, plat::HostOutputFile::Way::Replace, linkTarget},
      {dangling, plat::HostOutputFile::Way::Replace, folder_ / "made-through-a-link.out"},
      {fifo, plat::HostOutputFile::Way::WriteInto, fifo},
      {nullLink, plat::HostOutputFile::Way::WriteInto, {}},
  };
  const std::string job(100 * 1024, 'j');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const testsupport::Watchdog watchdog("writing " + c.target.string(), std::chrono::seconds(20));
    std::future<std::string> read;
    if (c.target == fifo) read = ReadFifo(fifo);
    plat::HostOutputFile out(c.target);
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
    plat::HostOutputFile out(c.target);
    EXPECT_EQ(out.Open(), c.error) << c.target;
    EXPECT_FALSE(out.IsOpen());
  }
  EXPECT_EQ(Names(folder_), before);
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder"));
}

// Every way a write can end short leaves a regular target as it was and no temporary; a
// device that refuses the bytes says why.
TEST_F(HostOutputFileTest, AWriteThatEndsShortLeavesTheTargetAsItWasAndNoTemporary) {
  using Kind = plat::FileFaults::Kind;
  const fs::path target = folder_ / "job.out";
  const std::string job(200 * 1024, 'x');
  const struct {
    const char* name;
    std::function<void()> fault;
    bool commit;
  } cases[] = {
      {"dropped without commit", [] {}, false},
      {"failed write", [] { plat::Current<plat::FileFaults>().Fail(Kind::Write, 1); }, true},
      {"disk full", [] { plat::Current<plat::FileFaults>().SetFreeSpace(1000); }, true},
      {"failed close", [] { plat::Current<plat::FileFaults>().Fail(Kind::Close, 1); }, true},
      {"failed rename", [] { plat::Current<plat::FileFaults>().Fail(Kind::Rename, 1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::World::Reset();
    Store(target, "earlier job");
    {
      plat::HostOutputFile out(target);
      ASSERT_EQ(out.Open(), 0);
      EXPECT_TRUE(plat::HostOutputFile::IsTemporaryOf(out.WorkingFile(), target)) << out.WorkingFile();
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
  plat::HostOutputFile full(folder_ / "full.out");
  ASSERT_EQ(full.Open(), 0);
  const int wrote = full.Write(BytesOf(job));
  EXPECT_EQ(wrote == 0 ? full.Commit() : wrote, ENOSPC);
  EXPECT_TRUE(fs::is_symlink(folder_ / "full.out"));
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

}  // namespace
