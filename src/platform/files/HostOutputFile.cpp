#include "platform/files/HostOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/HostFileIo.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Between the target's name and the temporary's unique part.
constexpr std::string_view kTemporaryInfix = ".new-";
constexpr size_t kUniqueLetters = 6;
constexpr int kNameTries = 100;
// As the host's own path lookup gives up on a chain of links.
constexpr int kMostLinks = 40;
// Pieces smaller than this are gathered before they are written.
constexpr size_t kGathering = 64 * 1024;

std::string UniqueLetters() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string letters;
  for (size_t i = 0; i < kUniqueLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

fs::path FolderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// The file a chain of links ends at (the path itself when it is no link, or names nothing).
int FollowLinks(fs::path path, fs::path& end) {
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      end = path;
      return 0;
    }
    std::error_code error;
    const fs::path next = fs::read_symlink(path, error);
    if (error) return error.value();
    path = next.is_absolute() ? next : FolderOf(path) / next;
  }
  return ELOOP;
}

int WayFor(const fs::path& file, HostOutputFile::Way& way) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    struct stat folder {};
    if (stat(FolderOf(file).c_str(), &folder) != 0) return errno;
    if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
    way = HostOutputFile::Way::Replace;
    return 0;
  }
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (S_ISREG(info.st_mode)) {
    way = HostOutputFile::Way::Replace;
    return 0;
  }
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode)) {
    way = HostOutputFile::Way::WriteInto;
    return 0;
  }
  return ENXIO;
}

// The new file takes the mode of the file it replaces and, where the user may, its owner; a
// new name gets the mode the user's mask gives.
void TakeOverModeAndOwner(int descriptor, const fs::path& replaced) {
  struct stat info {};
  if (stat(replaced.c_str(), &info) != 0) return;
  [[maybe_unused]] const int moded = fchmod(descriptor, info.st_mode & 07777);
  if (info.st_uid != geteuid() || info.st_gid != getegid()) {
    // A user who may not give the file away keeps the new one as their own.
    [[maybe_unused]] const int given = fchown(descriptor, info.st_uid, info.st_gid);
  }
}

}  // namespace

int HostOutputFile::Resolve(const fs::path& target, Destination& destination) {
  if (target.empty()) return ENOENT;
  fs::path file;
  if (const int error = FollowLinks(target, file); error != 0) return error;
  Way way = Way::Replace;
  if (const int error = WayFor(file, way); error != 0) return error;
  destination = {std::move(file), way};
  return 0;
}

bool HostOutputFile::IsTemporaryOf(const fs::path& file, const fs::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryInfix);
  return file.parent_path() == target.parent_path() && file.filename().string().rfind(prefix, 0) == 0;
}

HostOutputFile::HostOutputFile(fs::path target) : target_(std::move(target)) {}

HostOutputFile::~HostOutputFile() { Discard(); }

const fs::path& HostOutputFile::WorkingFile() const {
  return destination_.way == Way::Replace ? temporary_ : destination_.file;
}

int HostOutputFile::Open() {
  Discard();
  if (const int error = Resolve(target_, destination_); error != 0) return error;
  if (destination_.way == Way::Replace) return OpenTemporary();
  for (;;) {
    descriptor_ = open(destination_.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int HostOutputFile::OpenTemporary() {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    fs::path name = destination_.file;
    name += std::string(kTemporaryInfix) + UniqueLetters();
    // Made and registered whole, so that an interruption never leaves it behind; only the
    // host's own calls are made meanwhile (no lock of the world is taken under the deferral).
    const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
    descriptor_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      temporaryOnInterrupt_ = InterruptCleanup::RemoveOnInterrupt(name);
      temporary_ = std::move(name);
      TakeOverModeAndOwner(descriptor_, destination_.file);
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) return errno;
  }
  return EEXIST;
}

int HostOutputFile::Write(std::span<const uint8_t> bytes) {
  if (!IsOpen()) return EBADF;
  if (gathered_.size() + bytes.size() <= kGathering) {
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
    return 0;
  }
  if (const int error = Flush(); error != 0) return error;
  if (bytes.size() < kGathering) {
    gathered_.assign(bytes.begin(), bytes.end());
    return 0;
  }
  return WriteOut(bytes.data(), bytes.size());
}

int HostOutputFile::Flush() {
  if (!IsOpen()) return EBADF;
  const int error = WriteOut(gathered_.data(), gathered_.size());
  gathered_.clear();
  return error;
}

int HostOutputFile::WriteOut(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  const int error = WriteToHost(descriptor_, bytes, count, done);
  if (error != 0) return error;
  return done < count ? ENOSPC : 0;
}

int HostOutputFile::Commit() {
  int error = Flush();
  if (error == 0 && destination_.way == Way::Replace && fsync(descriptor_) != 0) error = errno;
  const int closed = Close();
  if (error == 0) error = closed;
  // An interruption between the rename and the end of the registration finds no temporary
  // left to remove, so the two need not be one step (and no lock is held over the rename,
  // which consults the world's faults).
  if (error == 0 && destination_.way == Way::Replace) error = RenameOnHost(temporary_, destination_.file);
  if (error == 0) {
    temporary_.clear();
    temporaryOnInterrupt_.Release();
  }
  RemoveTemporary();
  return error;
}

void HostOutputFile::Discard() {
  gathered_.clear();
  static_cast<void>(Close());
  RemoveTemporary();
}

int HostOutputFile::Close() {
  if (!IsOpen()) return 0;
  return CloseOnHost(std::exchange(descriptor_, -1));
}

void HostOutputFile::RemoveTemporary() {
  if (temporary_.empty()) return;
  unlink(temporary_.c_str());
  temporary_.clear();
  temporaryOnInterrupt_.Release();
}

}  // namespace plat
