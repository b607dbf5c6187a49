#include "platform/files/RunFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/HostEntryKind.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// A sweeper can take a new folder only in the moment between its making and its locking.
constexpr int kAttemptsToHold = 100;

// A descriptor of the folder, locked without waiting; -1 when another process holds it.
int LockFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return descriptor;
  (void)::close(descriptor);
  return -1;
}

bool IsOfAKind(const std::string& name) {
  return name.rfind(RunFolder::kWorldKind, 0) == 0 || name.rfind(RunFolder::kWorkKind, 0) == 0;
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
    lock_ = LockFolder(pattern);
    // A run that found the folder unlocked in the moment between its making and its
    // locking removed it: it is made again.
    if (lock_ >= 0 && PathNamesOpenFile(pattern, lock_)) {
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
    const int lock = LockFolder(folder);
    if (lock < 0) continue;
    fs::remove_all(folder, error);
    if (!error) ++removed;
    (void)::close(lock);
  }
  return removed;
}

}  // namespace plat
