#include "platform/files/HostInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileIo.h"

namespace plat {

namespace {

using Refusal = HostInputFile::Refusal;

// The refusal the status of the file at `path` gives, if any.
HostInputFile::Result Judge(const struct stat& info, const std::filesystem::path& path, uint64_t limit) {
  HostInputFile::Result result;
  if (S_ISDIR(info.st_mode)) {
    result.refusal = Refusal::Folder;
  } else if (!S_ISREG(info.st_mode)) {
    result.refusal = Refusal::NotRegular;
    result.kind = HostEntryKind(path);
  } else {
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > limit) result.refusal = Refusal::TooLarge;
  }
  return result;
}

HostInputFile::Result Failed(Refusal refusal, int error) {
  HostInputFile::Result result;
  result.refusal = refusal;
  result.error = error;
  return result;
}

// Reads at most one byte past the limit, so a file that grew is told from one that fits.
HostInputFile::Result ReadOpen(int descriptor, HostInputFile::Result result, uint64_t limit) {
  result.bytes.resize(static_cast<size_t>(result.size) + 1);
  size_t done = 0;
  if (const int error = ReadFromHostAt(descriptor, result.bytes.data(), result.bytes.size(), 0, done); error != 0) {
    return Failed(Refusal::CannotRead, error);
  }
  if (done > limit) {
    result.bytes.clear();
    result.refusal = Refusal::TooLarge;
    result.size = done;
    return result;
  }
  result.bytes.resize(done);
  result.size = done;
  return result;
}

}  // namespace

HostInputFile::Result HostInputFile::Check(const std::filesystem::path& path, uint64_t limit) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Failed(Refusal::CannotOpen, errno);
  return Judge(info, path, limit);
}

int HostInputFile::Open(const std::filesystem::path& path, uint64_t limit, Result& result) {
  // The kind is judged before the file is opened, so a device is never opened; the open
  // never waits (a FIFO put in its place meanwhile is refused by the open file's status).
  result = Check(path, limit);
  if (result.refusal != Refusal::None) return -1;
  int descriptor = -1;
  do {
    descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    result = Failed(Refusal::CannotOpen, errno);
    return -1;
  }
  struct stat info {};
  result = fstat(descriptor, &info) != 0 ? Failed(Refusal::CannotRead, errno) : Judge(info, path, limit);
  if (result.refusal == Refusal::None) return descriptor;
  close(descriptor);
  return -1;
}

HostInputFile::Result HostInputFile::Read(const std::filesystem::path& path, uint64_t limit) {
  Result result;
  const int descriptor = Open(path, limit, result);
  if (descriptor < 0) return result;
  result = ReadOpen(descriptor, std::move(result), limit);
  close(descriptor);  // a file only read has nothing a failed close could lose
  return result;
}

}  // namespace plat
