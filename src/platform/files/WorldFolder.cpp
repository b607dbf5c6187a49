#include "platform/files/WorldFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kPrefix = "z410-world-";
// A sweeper can take a new folder only in the moment between its making and its locking.
constexpr int kAttempts = 100;

// A descriptor of the folder, locked without waiting; -1 when another process holds it.
int LockFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return descriptor;
  (void)::close(descriptor);
  return -1;
}

// Whether the folder at `path` is still the one open on the descriptor: a run that found
// it unlocked in the moment between its making and its locking removed it.
bool StillThere(const fs::path& path, int descriptor) {
  struct stat held {};
  struct stat named {};
  return ::fstat(descriptor, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

fs::path WorldFolder::DefaultBase() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : base;
}

WorldFolder::WorldFolder() : WorldFolder(DefaultBase()) {}

WorldFolder::WorldFolder(const fs::path& base) {
  // No deferral holds an interruption off here (the world's lock is held while its areas are
  // made): the folder is registered as soon as it is made, and a registration that comes
  // once an interruption's cleanup began removes it itself. Only a process that ends in the
  // moment between the two leaves it, unlocked, and the next run removes it as the folder
  // of an ended run.
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == kAttempts) throw std::runtime_error("cannot hold a new file sandbox in " + base.string());
    std::string pattern = (base / (std::string(kPrefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create the file sandbox in " + base.string());
    lock_ = LockFolder(pattern);
    if (lock_ >= 0 && StillThere(pattern, lock_)) {
      path_ = std::move(pattern);
    } else if (lock_ >= 0) {
      (void)::close(lock_);
    }
  }
  removal_ = InterruptCleanup::RemoveOnInterrupt(path_);
  root_ = path_ / "machine";
  std::error_code error;
  if (!fs::create_directory(root_, error)) throw std::runtime_error("cannot create the file sandbox in " + path_.string());
}

WorldFolder::~WorldFolder() {
  // The folder holds only what the world made; mounted host directories are reached by
  // mapping, never by a link inside it, so removing it leaves them alone.
  std::error_code error;
  fs::remove_all(path_, error);
  removal_.Release();
  (void)::close(lock_);
}

bool WorldFolder::MakeFolders(const fs::path& folder) const {
  const fs::path below = folder.lexically_relative(root_);
  if (below.empty() || *below.begin() == "..") return false;
  fs::path made = root_;
  bool any = false;
  for (const fs::path& name : below) {
    made /= name;
    std::error_code error;
    // One level at a time: a parent that went (the root too) is not made again.
    if (fs::create_directory(made, error)) {
      any = true;
    } else if (error) {
      return any;
    }
  }
  return any;
}

int WorldFolder::RemoveThoseOfEndedRuns(const fs::path& base) {
  std::vector<fs::path> candidates;
  std::error_code error;
  for (fs::directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().rfind(kPrefix, 0) == 0) candidates.push_back(entry->path());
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

int WorldFolder::RemoveThoseOfEndedRuns() { return RemoveThoseOfEndedRuns(DefaultBase()); }

}  // namespace plat
