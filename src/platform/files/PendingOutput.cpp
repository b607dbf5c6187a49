#include "platform/files/PendingOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/files/FileFaults.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/World.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Whether a failed reservation only says the file system cannot reserve space ahead.
bool CannotReserve(int error) { return error == EOPNOTSUPP || error == ENOSYS || error == ENODEV || error == EINVAL; }

void CloseHeld(int& descriptor) {
  if (descriptor >= 0) close(std::exchange(descriptor, -1));
}

// Gives the temporary with no name open on `descriptor` the name `to`: 0, or the errno value
// (EEXIST where the name is taken).
int LinkIn(int descriptor, const fs::path& to) {
  const std::string from = "/proc/self/fd/" + std::to_string(descriptor);
  return linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

// A parked output's descriptors, opened again by name for one step and closed after it: the
// parked bytes, and the user's file they are copied into (made again should the user have
// removed it meanwhile, so that the bytes still land) or, for a linked output, a fresh
// temporary with no name beside its file.
class PendingOutput::Reopened {
 public:
  explicit Reopened(PendingOutput& output) : output_(output) {
    if (output_.parked_.empty() || output_.bytes_ >= 0) return;
    output_.bytes_ = open(output_.parked_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (output_.bytes_ >= 0 && output_.place_ == Place::CopiedInto) {
      output_.target_ = open(output_.file_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    } else if (output_.bytes_ >= 0 && output_.place_ == Place::Linked) {
      output_.target_ = OpenUnnamedBeside(output_.file_);
      // The fresh temporary takes the mode the first one was given (the host's own file's).
      if (output_.target_ >= 0) static_cast<void>(fchmod(output_.target_, output_.linkedMode_));
    }
    const bool whole = output_.bytes_ >= 0 && output_.target_ >= 0;
    error_ = whole ? 0 : errno;
    reopened_ = true;
  }
  ~Reopened() {
    if (!reopened_) return;
    CloseHeld(output_.bytes_);
    if (output_.place_ != Place::WrittenThrough) CloseHeld(output_.target_);
  }
  Reopened(const Reopened&) = delete;
  Reopened& operator=(const Reopened&) = delete;

  [[nodiscard]] int Error() const { return error_; }

 private:
  PendingOutput& output_;
  bool reopened_ = false;
  int error_ = 0;
};

PendingOutput::PendingOutput(fs::path temporary, int bytes, fs::path file, InterruptCleanup::Registration removal)
    : place_(Place::Renamed),
      temporary_(std::move(temporary)),
      bytes_(bytes),
      file_(std::move(file)),
      removal_(std::move(removal)) {}

PendingOutput::PendingOutput(int bytes, fs::path file, fs::path fallback)
    : place_(Place::Linked), bytes_(bytes), file_(std::move(file)), fallback_(std::move(fallback)) {}

PendingOutput::PendingOutput(int bytes, int target, Place place, fs::path file)
    : place_(place), bytes_(bytes), target_(target), file_(std::move(file)) {}

PendingOutput::~PendingOutput() {
  CloseHeld(bytes_);
  CloseHeld(target_);
  for (const fs::path& file : {temporary_, parked_}) {
    if (!file.empty()) unlink(file.c_str());
  }
  removal_.Release();
}

fs::path PendingOutput::Readable() const {
  if (!temporary_.empty()) return temporary_;
  return parked_.empty() ? fs::path("/proc/self/fd") / std::to_string(bytes_) : parked_;
}

int PendingOutput::DescriptorsHeld() const { return (bytes_ >= 0 ? 1 : 0) + (target_ >= 0 ? 1 : 0); }

int PendingOutput::Park(const fs::path& parked) {
  if (place_ == Place::Renamed || bytes_ < 0) return 0;
  const int made = open(parked.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (made < 0) return errno;
  int64_t copied = 0;
  const int error = CopyHostBytes(bytes_, made, 0, copied);
  const int closed = CloseOnHost(made);
  if (error != 0 || closed != 0) {
    unlink(parked.c_str());
    return error != 0 ? error : closed;
  }
  parked_ = parked;
  if (struct stat info {}; place_ == Place::Linked && fstat(bytes_, &info) == 0) linkedMode_ = info.st_mode & 07777;
  CloseHeld(bytes_);
  if (place_ == Place::CopiedInto) CloseHeld(target_);
  return 0;
}

int PendingOutput::Seal() {
  const bool whole = place_ == Place::Renamed || place_ == Place::Linked;
  if (!whole || bytes_ < 0) return 0;
  const int synced = fsync(bytes_) == 0 ? 0 : errno;
  // The writing ends with its descriptor's close, as every file's does; a linked output's
  // bytes stay held, open for reading, until they are linked in.
  const int held = place_ == Place::Linked ? open(Readable().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC) : -1;
  if (place_ == Place::Linked && held < 0) return errno;
  const int closed = CloseOnHost(std::exchange(bytes_, held));
  return synced != 0 ? synced : closed;
}

int PendingOutput::CopyStart(int64_t& start) const {
  start = 0;
  if (place_ != Place::WrittenThrough) return 0;
  struct stat info {};
  if (fstat(target_, &info) != 0) return errno;
  if ((fcntl(target_, F_GETFL) & O_APPEND) != 0) {
    start = info.st_size;
    return 0;
  }
  const off_t position = lseek(target_, 0, SEEK_CUR);
  if (position < 0) return errno;
  start = position;
  return 0;
}

int PendingOutput::Reserve() {
  // A temporary's bytes to be renamed or linked in have their space already.
  if (place_ == Place::Renamed || (place_ == Place::Linked && parked_.empty())) return 0;
  const Reopened open(*this);
  return open.Error() != 0 ? open.Error() : ReserveOpen();
}

int PendingOutput::ReserveOpen() {
  struct stat info {};
  if (fstat(bytes_, &info) != 0) return errno;
  if (info.st_size == 0) return 0;
  int64_t start = 0;
  if (const int error = CopyStart(start); error != 0) return error;
  // A disk the current world makes smaller than the host's is asked first.
  if (FileFaults& faults = Current<FileFaults>(); faults.LimitsSpace()) {
    struct stat target {};
    if (fstat(target_, &target) != 0) return errno;
    const int64_t end = start + info.st_size;
    const uint64_t growth = end > target.st_size ? static_cast<uint64_t>(end - target.st_size) : 0;
    if (faults.Reserve(growth) < growth) return ENOSPC;
  }
  if (fallocate(target_, FALLOC_FL_KEEP_SIZE, start, info.st_size) == 0) return 0;
  return CannotReserve(errno) ? 0 : errno;
}

int PendingOutput::Put() {
  if (place_ == Place::Renamed) return RenameInPlace();
  const Reopened open(*this);
  if (open.Error() != 0) return open.Error();
  if (place_ != Place::Linked) return Copy();
  if (parked_.empty()) return Link(bytes_);
  const int copied = Copy();
  return copied != 0 ? copied : Link(target_);
}

int PendingOutput::RenameInPlace() {
  const int error = RenameOnHost(temporary_, file_);
  if (error == 0) {
    temporary_.clear();
    removal_.Release();
  }
  return error;
}

// Linking in at the name makes the whole file appear at once, and fails where the name is
// taken: a file that came there since the output was opened is then replaced, as a rename
// replaces it, the named temporary living only for that moment. Either way the link takes
// the faults injected into renames.
int PendingOutput::Link(int descriptor) {
  if (Current<FileFaults>().Take(FileFaults::Kind::Rename)) return EACCES;
  const int linked = LinkIn(descriptor, file_);
  if (linked != EEXIST) return linked;
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  if (const int error = LinkIn(descriptor, fallback_); error != 0) return error;
  temporary_ = fallback_;
  removal_ = InterruptCleanup::RemoveOnInterrupt(temporary_);
  return RenameInPlace();
}

int PendingOutput::Copy() {
  // A copy into a file (or a fresh temporary) writes from its start; one through a
  // descriptor at its place.
  const int64_t offset = place_ == Place::WrittenThrough ? -1 : 0;
  int64_t copied = 0;
  if (const int error = CopyHostBytes(bytes_, target_, offset, copied); error != 0) return error;
  if (place_ == Place::CopiedInto && ftruncate(target_, static_cast<off_t>(copied)) != 0) return errno;
  return 0;
}

}  // namespace plat
