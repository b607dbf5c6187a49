#include "platform/files/HostOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/HostFileIo.h"
#include "platform/files/RunOutputs.h"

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

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the host's own following of the target's links ended at the file the system
// reaches: not so where a link's text names no path (a process's descriptor of a pipe).
bool IsFileReached(const fs::path& file, const struct stat& reached) {
  struct stat info {};
  return stat(file.c_str(), &info) == 0 && SameFile(info, reached);
}

// What the system reaches through a link the host cannot follow by its text is written
// into through the target's path, as a copy onto it does; a folder or socket is refused.
int WriteIntoWhatTheSystemReaches(const fs::path& target, const struct stat& reached,
                                  HostOutputFile::Destination& destination) {
  if (S_ISDIR(reached.st_mode)) return EISDIR;
  if (S_ISSOCK(reached.st_mode)) return ENXIO;
  destination = {target, HostOutputFile::Way::WriteInto};
  return 0;
}

struct {
  std::mutex mutex;
  HostOutputFile::ReaderWaitNotice notice = [](const fs::path& fifo) {
    std::cerr << program_invocation_short_name << ": waiting for a reader of the FIFO " << fifo.string() << std::endl;
  };
} readerWaitNotice;

void SayThatItWaitsForAReader(const fs::path& fifo) {
  const std::lock_guard lock(readerWaitNotice.mutex);
  if (readerWaitNotice.notice) readerWaitNotice.notice(fifo);
}

int OpenForWriting(const fs::path& file, int flags) {
  for (;;) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
  }
}

}  // namespace

int HostOutputFile::Resolve(const fs::path& target, Destination& destination) {
  if (target.empty()) return ENOENT;
  fs::path file;
  const int followed = FollowLinks(target, file);
  if (struct stat reached {}; stat(target.c_str(), &reached) == 0 && !IsFileReached(file, reached)) {
    return WriteIntoWhatTheSystemReaches(target, reached, destination);
  }
  if (followed != 0) return followed;
  Way way = Way::Replace;
  if (const int error = WayFor(file, way); error != 0) return error;
  destination = {std::move(file), way};
  return 0;
}

bool HostOutputFile::LeadsTo(const fs::path& target, int descriptor) {
  struct stat reached {};
  struct stat held {};
  return stat(target.c_str(), &reached) == 0 && fstat(descriptor, &held) == 0 && SameFile(reached, held);
}

HostOutputFile::ReaderWaitNotice HostOutputFile::SayWhenWaitingForAReader(ReaderWaitNotice notice) {
  const std::lock_guard lock(readerWaitNotice.mutex);
  return std::exchange(readerWaitNotice.notice, std::move(notice));
}

bool HostOutputFile::IsTemporaryOf(const fs::path& file, const fs::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryInfix);
  return file.parent_path() == target.parent_path() && file.filename().string().rfind(prefix, 0) == 0;
}

HostOutputFile::HostOutputFile(fs::path target, Commitment commitment)
    : target_(std::move(target)), commitment_(commitment) {}

HostOutputFile::~HostOutputFile() { Discard(); }

const fs::path& HostOutputFile::WorkingFile() const {
  return destination_.way == Way::Replace ? temporary_ : destination_.file;
}

int HostOutputFile::Open(const TemporaryRecord& record) {
  // An output that goes with the run tells its temporary to the run's record, when the
  // caller gives none of its own.
  if (!record && commitment_ == Commitment::WithTheRun) {
    if (const TemporaryRecord run = RunOutputs::Record()) return Open(run);
  }
  Discard();
  if (const int error = Resolve(target_, destination_); error != 0) return error;
  return destination_.way == Way::Replace ? OpenTemporary(record) : OpenToWriteInto();
}

// A FIFO with no reader is opened once more after saying that the run waits for one, so
// that a run does not wait without a word; its writes then wait as every writer's do.
int HostOutputFile::OpenToWriteInto() {
  struct stat info {};
  if (stat(destination_.file.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
    descriptor_ = OpenForWriting(destination_.file, O_NONBLOCK);
    if (descriptor_ >= 0) {
      const int flags = fcntl(descriptor_, F_GETFL);
      if (flags >= 0 && fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) == 0) return 0;
      const int error = errno;
      static_cast<void>(Close());
      return error;
    }
    if (errno != ENXIO) return errno;
    SayThatItWaitsForAReader(destination_.file);
  }
  descriptor_ = OpenForWriting(destination_.file, 0);
  return descriptor_ >= 0 ? 0 : errno;
}

int HostOutputFile::OpenTemporary(const TemporaryRecord& record) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    fs::path name = destination_.file;
    name += std::string(kTemporaryInfix) + UniqueLetters();
    if (record) {
      if (const int error = record(name, destination_.file); error != 0) return error;
    }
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
  if (error == 0 && destination_.way == Way::Replace && HandToTheRun()) return 0;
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

bool HostOutputFile::HandToTheRun() {
  RunOutputs* const run = commitment_ == Commitment::WithTheRun ? RunOutputs::Open() : nullptr;
  if (run == nullptr) return false;
  run->Hold(std::exchange(temporary_, {}), destination_.file, std::move(temporaryOnInterrupt_));
  return true;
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
