#include "platform/files/HostFileLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>

#include "support/TestFolder.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;

// Whether some descriptor holds the lock on the file the path names now.
bool IsHeld(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  (void)::close(descriptor);
  return !free;
}

// A waiter told whom it waits for, once; its holder removes the lock file before giving the
// lock up (a run that made the folder and failed). A waiter that may make the file takes the
// lock on the one the path names afresh, never on the removed one; a waiter for an existing
// file only holds nothing and says why.
TEST(HostFileLock, AWaiterWhoseHolderRemovedTheFileNeverHoldsTheRemovedOne) {
  const fs::path folder = ::test::FreshTestFolder("host-file-lock");
  const fs::path file = folder / "machine.lock";
  for (const bool mayMake : {true, false}) {
    SCOPED_TRACE(mayMake ? "Acquire" : "AcquireExisting");
    std::string why;
    std::optional<plat::HostFileLock> holder(plat::HostFileLock::Acquire(file, why));
    ASSERT_TRUE(holder->Held()) << why;
    std::atomic<int> notices{0};
    std::atomic<long> toldHolder{0};
    ::test::PipeEvent waiting;
    std::future<std::pair<bool, std::string>> waiter = std::async(std::launch::async, [&] {
      std::string waiterWhy;
      const auto told = [&](long holderId) {
        toldHolder = holderId;
        ++notices;
        waiting.Set();
      };
      const plat::HostFileLock lock = mayMake ? plat::HostFileLock::Acquire(file, waiterWhy, told)
                                              : plat::HostFileLock::AcquireExisting(file, waiterWhy, told);
      return std::pair{lock.Held() && IsHeld(file), waiterWhy};
    });
    EXPECT_TRUE(waiting.Wait()) << "hung: the waiter had not said that it waits";
    fs::remove(file);
    holder.reset();
    const auto [held, waiterWhy] = waiter.get();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(toldHolder, ::getpid());
    if (mayMake) {
      EXPECT_TRUE(held) << waiterWhy;
      EXPECT_TRUE(fs::is_regular_file(file));
    } else {
      EXPECT_FALSE(held);
      EXPECT_NE(waiterWhy.find("cannot open " + file.string() + ": No such file or directory"), std::string::npos)
          << waiterWhy;
      EXPECT_FALSE(fs::exists(file));
    }
    fs::remove(file);
  }
  fs::remove_all(folder);
}

// Only a regular file of its own is a lock: a link is never followed (no file is made or
// locked where it leads), and a folder or a FIFO in the lock's place holds nothing. Each
// says why, and stays as it was.
TEST(HostFileLock, OnlyARegularFileOfItsOwnIsALock) {
  const fs::path folder = ::test::FreshTestFolder("host-file-lock-kinds");
  const fs::path target = folder / "elsewhere";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string why;
  } cases[] = {
      {"a link to a file", [&](const fs::path& lock) { std::ofstream(target) << "x"; fs::create_symlink(target, lock); },
       "it is a symbolic link"},
      {"a link that leads nowhere", [&](const fs::path& lock) { fs::create_symlink(target, lock); },
       "it is a symbolic link"},
      {"a link to the endless device", [](const fs::path& lock) { fs::create_symlink("/dev/zero", lock); },
       "it is a symbolic link"},
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }, "Is a directory"},
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "it is a FIFO, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path lock = folder / "machine.lock";
    c.make(lock);
    const fs::file_status before = fs::symlink_status(lock);
    for (const bool mayMake : {true, false}) {
      std::string why;
      const plat::HostFileLock held =
          mayMake ? plat::HostFileLock::Acquire(lock, why) : plat::HostFileLock::AcquireExisting(lock, why);
      EXPECT_FALSE(held.Held());
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(fs::symlink_status(lock).type(), before.type());
    EXPECT_FALSE(fs::exists(target) && fs::file_size(target) != 1) << "the link's target was written";
    fs::remove(lock);
    fs::remove(target);
  }
  EXPECT_FALSE(IsHeld(target));
  fs::remove_all(folder);
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file holds the holder's id, then its note. A holder taking the lock finds the whole
// lines of the note a former holder left (a line cut short by a kill is none) and keeps them
// in the file after its own id until it writes a note of its own; an empty note clears it.
TEST(HostFileLock, TheNextHolderFindsTheWholeLinesOfAFormerHoldersNote) {
  const fs::path folder = ::test::FreshTestFolder("host-file-lock-note");
  const fs::path file = folder / "machine.lock";
  const std::string id = std::to_string(::getpid()) + "\n";
  const struct {
    std::string left;
    std::string found;
  } cases[] = {
      {"", ""},
      {"4242\n", ""},
      {"4242", ""},
      {"4242\nmaking a\n", "making a\n"},
      {"4242\nmaking a\nmaking b\n", "making a\nmaking b\n"},
      {"4242\nmaking a\nmaking b", "making a\n"},
      {"4242\nmak", ""},
      {"123456789012345678901234567890\nmaking a\n", "making a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.left;
    std::string why;
    plat::HostFileLock held = plat::HostFileLock::Acquire(file, why);
    ASSERT_TRUE(held.Held()) << why;
    EXPECT_EQ(held.FormerNote(), c.found);
    EXPECT_EQ(Contents(file), id + c.found);
  }
  std::string why;
  plat::HostFileLock held = plat::HostFileLock::Acquire(file, why);
  ASSERT_EQ(held.Note("making a-much-longer-name\n"), 0);
  EXPECT_EQ(Contents(file), id + "making a-much-longer-name\n");
  ASSERT_EQ(held.Note("making b\n"), 0);
  EXPECT_EQ(Contents(file), id + "making b\n");
  ASSERT_EQ(held.Note({}), 0);
  EXPECT_EQ(Contents(file), id);
  EXPECT_EQ(plat::HostFileLock().Note("making c\n"), EBADF);
  fs::remove_all(folder);
}

}  // namespace
