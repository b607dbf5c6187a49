#include "platform/files/HostOutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/files/PendingOutput.h"
#include "platform/files/RunOutputs.h"
#include "platform/system/InterruptCleanup.h"
#include "platform/system/StandardDescriptors.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Between the target's name and the temporary's unique part.
constexpr std::string_view kTemporaryInfix = ".new-";
constexpr size_t kUniqueLetters = 6;
// What a temporary's name adds to the target's.
constexpr size_t kTemporaryTail = kTemporaryInfix.size() + kUniqueLetters;
constexpr int kNameTries = 100;
// As the host's own path lookup gives up on a chain of links.
constexpr int kMostLinks = 40;
// Pieces smaller than this are gathered before they are written.
constexpr size_t kGathering = 64 * 1024;

// The letters of a temporary's unique part.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string UniqueLetters() {
  thread_local std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string letters;
  for (size_t i = 0; i < kUniqueLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

// The target's name as a temporary's name begins: whole where NAME.new-XXXXXX fits in a name
// (NAME_MAX bytes), else cut short, so that every name a user may give can be written.
std::string TemporaryNamePart(const fs::path& target) {
  std::string name = target.filename().string();
  if (name.size() + kTemporaryTail > NAME_MAX) name.resize(NAME_MAX - kTemporaryTail);
  return name;
}

std::string RealFolder(const fs::path& folder) {
  char* const real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string text(real);
  free(real);
  return text;
}

// The descriptor of this process that a path names: `-` (standard output), or an entry N of
// the folder listing the process's descriptors however it is reached (/dev/fd/N,
// /proc/self/fd/N, /proc/PID/fd/N of its own PID); -1 for every other path.
int DescriptorNamed(const fs::path& path) {
  if (path == HostOutputFile::kStandardOutput) return STDOUT_FILENO;
  const std::string name = path.filename().string();
  constexpr size_t kMostDigits = 9;
  if (name.empty() || name.size() > kMostDigits ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  const std::string folder = RealFolder(HostFolderOf(path));
  if (folder.empty() || folder != RealFolder("/proc/self/fd")) return -1;
  return std::stoi(name);
}

// The file a chain of links ends at (the path itself when it is no link, or names nothing),
// or the descriptor of the process where the chain reaches one (`descriptor`, else -1).
int FollowLinks(fs::path path, fs::path& end, int& descriptor) {
  descriptor = -1;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    descriptor = DescriptorNamed(path);
    if (descriptor >= 0) return 0;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      end = path;
      return 0;
    }
    std::error_code error;
    const fs::path next = fs::read_symlink(path, error);
    if (error) return error.value();
    path = next.is_absolute() ? next : HostFolderOf(path) / next;
  }
  return ELOOP;
}

int WayFor(const fs::path& file, HostOutputFile::Way& way) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    struct stat folder {};
    if (stat(HostFolderOf(file).c_str(), &folder) != 0) return errno;
    if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
    way = HostOutputFile::Way::Replace;
    return 0;
  }
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (S_ISREG(info.st_mode)) {
    way = HostOutputFile::Way::CopyInto;
    return 0;
  }
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode)) {
    way = HostOutputFile::Way::WriteInto;
    return 0;
  }
  return ENXIO;
}

// A descriptor the program was given, open for writing, is written through: what it leads to
// gets the bytes at Commit when it is a regular file, as they come otherwise.
int ThroughDescriptor(const fs::path& target, int descriptor, HostOutputFile::Destination& destination) {
  const int flags = StandardDescriptors::WasGiven(descriptor) ? fcntl(descriptor, F_GETFL) : -1;
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return EBADF;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  const HostOutputFile::Way way = S_ISREG(info.st_mode) ? HostOutputFile::Way::AddThrough : HostOutputFile::Way::WriteInto;
  destination = {target, way, descriptor};
  return 0;
}

// The new file takes the mode of the user's file it replaces and, where the user may, its
// owner; a new name gets the mode the user's mask gives.
void TakeOverModeAndOwner(int descriptor, const fs::path& replaced) {
  struct stat info {};
  if (stat(replaced.c_str(), &info) != 0) return;
  [[maybe_unused]] const int moded = fchmod(descriptor, info.st_mode & 07777);
  if (info.st_uid != geteuid() || info.st_gid != getegid()) {
    // A user who may not give the file away keeps the new one as their own.
    [[maybe_unused]] const int given = fchown(descriptor, info.st_uid, info.st_gid);
  }
}

// The host's own file is never one that others may write: it keeps the mode of the regular
// file of the run's user it replaces, else the mode the user's mask gives, without the write
// permission of its group and of others either way. It stays the run's user's: a file that
// another user put at its name gives it nothing.
void ShutOutOthers(int descriptor, const fs::path& replaced) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return;
  mode_t mode = info.st_mode;
  if (struct stat former {}; lstat(replaced.c_str(), &former) == 0 && S_ISREG(former.st_mode) &&
                             former.st_uid == geteuid()) {
    mode = former.st_mode;
  }
  [[maybe_unused]] const int moded = fchmod(descriptor, mode & 07777 & ~(S_IWGRP | S_IWOTH));
}

// The host's own file is the name itself, whatever holds it now: a link there, or a file
// another user put there, is replaced by the new file, never followed or written into.
int ResolveOwnFile(const fs::path& target, HostOutputFile::Destination& destination) {
  if (target.empty()) return ENOENT;
  if (struct stat info {}; lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  struct stat folder {};
  if (stat(HostFolderOf(target).c_str(), &folder) != 0) return errno;
  if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
  destination = {target, HostOutputFile::Way::Replace};
  return 0;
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

// Where a temporary with no name cannot be had: a file system that makes none, or no /proc
// to link one in through.
bool MakesNoUnnamedFile(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
bool CanLinkUnnamedFiles() { return access("/proc/self/fd", X_OK) == 0; }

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
  int descriptor = -1;
  const int followed = FollowLinks(target, file, descriptor);
  if (descriptor >= 0) return ThroughDescriptor(target, descriptor, destination);
  if (struct stat reached {}; stat(target.c_str(), &reached) == 0 && !IsFileReached(file, reached)) {
    return WriteIntoWhatTheSystemReaches(target, reached, destination);
  }
  if (followed != 0) return followed;
  Way way = Way::Replace;
  if (const int error = WayFor(file, way); error != 0) return error;
  destination = {std::move(file), way};
  return 0;
}

int HostOutputFile::NamedDescriptor(const fs::path& target) {
  fs::path file;
  int descriptor = -1;
  return FollowLinks(target, file, descriptor) == 0 ? descriptor : -1;
}

int HostOutputFile::CheckAccess(const Destination& destination) {
  if (destination.descriptor >= 0) return 0;
  struct stat info {};
  const bool exists = stat(destination.file.c_str(), &info) == 0;
  const fs::path& checked = exists ? destination.file : HostFolderOf(destination.file);
  const int wanted = exists ? W_OK : W_OK | X_OK;
  return faccessat(AT_FDCWD, checked.c_str(), wanted, AT_EACCESS) == 0 ? 0 : errno;
}

bool HostOutputFile::LeadsTo(const fs::path& target, int descriptor) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return false;
  struct stat reached {};
  if (const int named = NamedDescriptor(target); named >= 0) {
    return fstat(named, &reached) == 0 && SameFile(reached, held);
  }
  return stat(target.c_str(), &reached) == 0 && SameFile(reached, held);
}

HostOutputFile::ReaderWaitNotice HostOutputFile::SayWhenWaitingForAReader(ReaderWaitNotice notice) {
  const std::lock_guard lock(readerWaitNotice.mutex);
  return std::exchange(readerWaitNotice.notice, std::move(notice));
}

bool HostOutputFile::IsTemporaryOf(const fs::path& file, const fs::path& target) {
  const std::string prefix = TemporaryNamePart(target) + std::string(kTemporaryInfix);
  const std::string name = file.filename().string();
  return file.parent_path() == target.parent_path() && name.size() == prefix.size() + kUniqueLetters &&
         name.starts_with(prefix) && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                                 [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

HostOutputFile::HostOutputFile(fs::path target, Owner owner, Commitment commitment)
    : target_(std::move(target)), owner_(owner), commitment_(commitment) {}

HostOutputFile::~HostOutputFile() { Discard(); }

bool HostOutputFile::IsOpen() const { return descriptor_ >= 0 || (pending_ && pending_->Bytes() >= 0); }

const fs::path& HostOutputFile::WorkingFile() const {
  return pending_ && !pending_->Temporary().empty() ? pending_->Temporary() : destination_.file;
}

int HostOutputFile::Open(const TemporaryRecord& record) {
  // An output that goes with the run tells its temporary to the run's record, when the
  // caller gives none of its own.
  if (!record && commitment_ == Commitment::WithTheRun) {
    if (const TemporaryRecord run = RunOutputs::Record()) return Open(run);
  }
  Discard();
  // What a run writes into a folder of the host's own is the host's own, whoever asks.
  if (HostsOwnFolder::Holds(target_)) owner_ = Owner::Host;
  // The host's own file is replaced whole at its name, never written into or reached
  // through a link: a crash never leaves half of it, and no link redirects it.
  const int resolved = owner_ == Owner::Host ? ResolveOwnFile(target_, destination_) : Resolve(target_, destination_);
  if (resolved != 0) return resolved;
  switch (destination_.way) {
    case Way::Replace:
      return OpenTemporary(record);
    case Way::CopyInto:
    case Way::AddThrough:
      return OpenCopy();
    case Way::WriteInto:
      return OpenToWriteInto();
  }
  return EINVAL;
}

// A FIFO with no reader is opened once more after saying that the run waits for one, so
// that a run does not wait without a word; its writes then wait as every writer's do. A
// descriptor the target names is copied, and keeps its own mode.
int HostOutputFile::OpenToWriteInto() {
  if (destination_.descriptor >= 0) {
    descriptor_ = fcntl(destination_.descriptor, F_DUPFD_CLOEXEC, 0);
    return descriptor_ >= 0 ? 0 : errno;
  }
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

// The user's file is opened for writing now, which refuses one the user may not write, and
// is left as it is until Commit; the new bytes go into a temporary with no name, beside the
// file where its folder takes one, else in the host's temporary folder.
int HostOutputFile::OpenCopy() {
  const bool through = destination_.descriptor >= 0;
  const int target = through ? fcntl(destination_.descriptor, F_DUPFD_CLOEXEC, 0) : OpenForWriting(destination_.file, 0);
  if (target < 0) return errno;
  std::error_code unknown;
  std::vector<fs::path> folders = {fs::temp_directory_path(unknown)};
  if (!through) folders.insert(folders.begin(), HostFolderOf(destination_.file));
  int bytes = -1;
  int error = 0;
  for (const fs::path& folder : folders) {
    bytes = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (bytes >= 0) break;
    error = errno;
  }
  if (bytes < 0) {
    close(target);
    return error;
  }
  using Place = PendingOutput::Place;
  pending_ = std::make_unique<PendingOutput>(bytes, target, through ? Place::WrittenThrough : Place::CopiedInto,
                                             destination_.file);
  return 0;
}

// A user's new name is written into a temporary with no name beside it, which nothing
// outlives; the host's own file, and a new name where no such temporary can be had, into a
// named temporary. Either way the record is told the name first: the linked output takes it
// should its file's name be taken by the time it is put.
int HostOutputFile::OpenTemporary(const TemporaryRecord& record) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const fs::path name = destination_.file.parent_path() /
                          (TemporaryNamePart(destination_.file) + std::string(kTemporaryInfix) + UniqueLetters());
    if (record) {
      if (const int error = record(name, destination_.file); error != 0) return error;
    }
    // A kept machine's own file waits in a named temporary, which the caller's record names;
    // every output of a run, the host's own among them, in one with no name where it can.
    if (attempt == 0 && (owner_ == Owner::User || commitment_ == Commitment::WithTheRun)) {
      if (const int error = OpenToLink(name); error != kNoUnnamedFile) return error;
    }
    // Made and registered whole, so that an interruption never leaves it behind; only the
    // host's own calls are made meanwhile (no lock of the world is taken under the deferral).
    const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      pending_ = std::make_unique<PendingOutput>(name, descriptor, destination_.file,
                                                 InterruptCleanup::RemoveOnInterrupt(name));
      if (owner_ == Owner::Host) {
        ShutOutOthers(descriptor, destination_.file);
      } else {
        TakeOverModeAndOwner(descriptor, destination_.file);
      }
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) return errno;
  }
  return EEXIST;
}

int HostOutputFile::OpenToLink(const fs::path& fallback) {
  if (!CanLinkUnnamedFiles()) return kNoUnnamedFile;
  const int bytes = OpenUnnamedBeside(destination_.file);
  if (bytes < 0) return MakesNoUnnamedFile(errno) ? kNoUnnamedFile : errno;
  if (owner_ == Owner::Host) ShutOutOthers(bytes, destination_.file);
  pending_ = std::make_unique<PendingOutput>(bytes, destination_.file, fallback);
  return 0;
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
  const int error = WriteToHost(pending_ ? pending_->Bytes() : descriptor_, bytes, count, done);
  if (error != 0) return error;
  return done < count ? ENOSPC : 0;
}

int HostOutputFile::Commit() {
  int error = Flush();
  if (!pending_) {
    const int closed = Close();
    return error != 0 ? error : closed;
  }
  if (error == 0) error = pending_->Seal();
  if (error == 0 && HandToTheRun()) return 0;
  if (error == 0) error = pending_->Reserve();
  if (error == 0) error = pending_->Put();
  pending_.reset();
  return error;
}

bool HostOutputFile::HandToTheRun() {
  RunOutputs* const run = commitment_ == Commitment::WithTheRun ? RunOutputs::Open() : nullptr;
  if (run == nullptr) return false;
  run->Hold(std::move(pending_));
  return true;
}

void HostOutputFile::Discard() {
  gathered_.clear();
  static_cast<void>(Close());
  pending_.reset();
}

int HostOutputFile::Close() {
  if (descriptor_ < 0) return 0;
  return CloseOnHost(std::exchange(descriptor_, -1));
}

}  // namespace plat
