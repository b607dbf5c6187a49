#include "platform/files/PendingOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileFaults.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/World.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyPiece = size_t{1} << 20;

// Whether a failed reservation only says the file system cannot reserve space ahead.
bool CannotReserve(int error) { return error == EOPNOTSUPP || error == ENOSYS || error == ENODEV || error == EINVAL; }

// Writes the piece whole at `offset`, or at the descriptor's place when it is negative.
int WritePiece(int descriptor, const uint8_t* bytes, size_t count, int64_t offset) {
  for (size_t done = 0; done < count;) {
    const ssize_t put = offset < 0 ? write(descriptor, bytes + done, count - done)
                                   : pwrite(descriptor, bytes + done, count - done,
                                            static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    done += static_cast<size_t>(put);
  }
  return 0;
}

}  // namespace

PendingOutput::PendingOutput(fs::path temporary, int bytes, fs::path file, InterruptCleanup::Registration removal)
    : place_(Place::Renamed),
      temporary_(std::move(temporary)),
      bytes_(bytes),
      file_(std::move(file)),
      removal_(std::move(removal)) {}

PendingOutput::PendingOutput(int bytes, int target, Place place, fs::path file)
    : place_(place), bytes_(bytes), target_(target), file_(std::move(file)) {}

PendingOutput::~PendingOutput() {
  for (const int descriptor : {bytes_, target_}) {
    if (descriptor >= 0) close(descriptor);
  }
  if (!temporary_.empty()) unlink(temporary_.c_str());
  removal_.Release();
}

fs::path PendingOutput::Readable() const {
  return temporary_.empty() ? fs::path("/proc/self/fd") / std::to_string(bytes_) : temporary_;
}

int PendingOutput::Seal() {
  if (place_ != Place::Renamed || bytes_ < 0) return 0;
  const int synced = fsync(bytes_) == 0 ? 0 : errno;
  const int closed = CloseOnHost(std::exchange(bytes_, -1));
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
  if (place_ == Place::Renamed) return 0;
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
  if (place_ == Place::Renamed) {
    const int error = RenameOnHost(temporary_, file_);
    if (error == 0) {
      temporary_.clear();
      removal_.Release();
    }
    return error;
  }
  return Copy();
}

int PendingOutput::Copy() {
  std::vector<uint8_t> piece(kCopyPiece);
  int64_t copied = 0;
  for (;;) {
    size_t got = 0;
    if (const int error = ReadFromHostAt(bytes_, piece.data(), piece.size(), copied, got); error != 0) return error;
    if (got == 0) break;
    // A copy into a file writes from its start; one through a descriptor at its place.
    const int64_t offset = place_ == Place::CopiedInto ? copied : -1;
    if (const int error = WritePiece(target_, piece.data(), got, offset); error != 0) return error;
    copied += static_cast<int64_t>(got);
  }
  if (place_ == Place::CopiedInto && ftruncate(target_, static_cast<off_t>(copied)) != 0) return errno;
  return 0;
}

}  // namespace plat
