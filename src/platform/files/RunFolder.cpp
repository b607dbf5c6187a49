#include "platform/files/RunFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/system/InterruptCleanup.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// A run's sweep can hold a new folder only in the moment between its making and its
// locking, and removes none before it is marked; a run of a build that swept by name alone
// removes it then, and it is made again.
constexpr int kAttemptsToHold = 100;

// A descriptor of the folder itself (a link is never followed), locked; -1 when it cannot
// be opened, or when another process holds it and `wait` is false.
int LockFolder(const fs::path& folder, bool wait) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -1;
  int locked = -1;
  do {
    locked = ::flock(descriptor, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return descriptor;
  (void)::close(descriptor);
  return -1;
}

bool IsOfAKind(const std::string& name) {
  return name.rfind(RunFolder::kWorldKind, 0) == 0 || name.rfind(RunFolder::kWorkKind, 0) == 0;
}

// Writes the mark of the folder open on `folder` into `path`, its mark file.
int WriteMark(const fs::path& path, int folder) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return errno;
  const std::string mark = RunFolder::MarkOf(status.st_dev, status.st_ino);
  return WriteWholeHostFile(path, std::span(reinterpret_cast<const uint8_t*>(mark.data()), mark.size()));
}

// Whether the folder open on `lock` is the run's user's: another user's run left it, which
// only that user removes (what it holds, another user may change under the removal).
bool IsTheUsersOwn(int lock) {
  struct stat status {};
  return ::fstat(lock, &status) == 0 && status.st_uid == ::geteuid();
}

// Whether the folder, held by `lock`, carries its own mark.
bool CarriesItsMark(const fs::path& folder, int lock) {
  const HostInputFile::Result mark =
      HostInputFile::Read(folder / RunFolder::kMarkName, RunFolder::kMarkLimit, HostInputFile::Rule::RegularFile);
  return mark.refusal == HostInputFile::Refusal::None && RunFolder::IsMarkOf(mark.bytes, lock);
}

}  // namespace

RunFolder::RunFolder(const fs::path& base, std::string_view name) {
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == kAttemptsToHold) {
      error_ = EAGAIN;
      return;
    }
    std::string pattern = (base / (std::string(name) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      error_ = errno;
      return;
    }
    // Waits out a sweep that holds the new folder for a moment: it finds no mark, and
    // passes it by.
    lock_ = LockFolder(pattern, true);
    if (lock_ >= 0 && PathNamesOpenFile(pattern, lock_)) {
      if (const int error = WriteMark(fs::path(pattern) / kMarkName, lock_); error != 0) {
        (void)::close(std::exchange(lock_, -1));
        Remove(pattern);
        error_ = error;
        return;
      }
      path_ = std::move(pattern);
    } else if (lock_ >= 0) {
      (void)::close(std::exchange(lock_, -1));
    }
  }
}

RunFolder::RunFolder(RunFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(std::exchange(other.lock_, -1)), error_(other.error_) {}

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept {
  if (this != &other) {
    if (lock_ >= 0) (void)::close(lock_);
    path_ = std::move(other.path_);
    lock_ = std::exchange(other.lock_, -1);
    error_ = other.error_;
  }
  return *this;
}

RunFolder::~RunFolder() {
  if (lock_ >= 0) (void)::close(lock_);
}

int RunFolder::RemoveThoseOfEndedRuns(const fs::path& base) {
  std::vector<fs::path> candidates;
  std::error_code error;
  for (fs::directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error)) {
    if (IsOfAKind(entry->path().filename().string())) candidates.push_back(entry->path());
  }
  int removed = 0;
  for (const fs::path& folder : candidates) {
    const int lock = LockFolder(folder, false);
    if (lock < 0) continue;
    if (IsTheUsersOwn(lock) && CarriesItsMark(folder, lock) && PathNamesOpenFile(folder, lock)) {
      if (Remove(folder)) ++removed;
    }
    (void)::close(lock);
  }
  return removed;
}

bool RunFolder::Remove(const fs::path& folder) {
  // Done whole: an interruption that comes meanwhile waits for it. The folder is renamed
  // away first, so the interruption's own removal of it would find nothing by its name and
  // end the process with the renamed folder half removed.
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  return InterruptCleanup::RemovePath(folder, std::string(kMarkName));
}

std::string RunFolder::MarkOf(uint64_t device, uint64_t inode) {
  return "z410 run folder " + std::to_string(device) + " " + std::to_string(inode) + "\n";
}

bool RunFolder::IsMarkOf(std::span<const uint8_t> bytes, int folder) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  const std::string mark = MarkOf(status.st_dev, status.st_ino);
  return std::equal(bytes.begin(), bytes.end(), mark.begin(), mark.end());
}

}  // namespace plat
