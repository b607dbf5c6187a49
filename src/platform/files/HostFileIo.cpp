#include "platform/files/HostFileIo.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/files/FileFaults.h"
#include "platform/system/World.h"

namespace plat {

namespace {

using Kind = FileFaults::Kind;

// How many of `wanted` bytes the disk takes at the descriptor's position: only bytes
// that make the file grow need free space.
size_t FittingBytes(int descriptor, size_t wanted, FileFaults& faults) {
  if (!faults.LimitsSpace()) return wanted;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return wanted;
  const bool appends = (fcntl(descriptor, F_GETFL) & O_APPEND) != 0;
  const off_t position = appends ? info.st_size : lseek(descriptor, 0, SEEK_CUR);
  if (position < 0) return wanted;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  const uint64_t end = static_cast<uint64_t>(position) + wanted;
  const uint64_t growth = end > size ? end - size : 0;
  const uint64_t missing = growth - faults.Reserve(growth);
  return missing >= wanted ? 0 : wanted - static_cast<size_t>(missing);
}

int WriteAll(int descriptor, const void* bytes, size_t count, size_t& done) {
  const auto* data = static_cast<const char*>(bytes);
  while (done < count) {
    const ssize_t put = write(descriptor, data + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    done += static_cast<size_t>(put);
  }
  return 0;
}

}  // namespace

int WriteToHost(int descriptor, const void* bytes, size_t count, size_t& done) {
  done = 0;
  if (count == 0) return 0;
  auto& faults = Current<FileFaults>();
  if (faults.Take(Kind::Write)) return EIO;
  const size_t wanted = faults.Take(Kind::ShortWrite) ? count / 2 : count;
  const size_t fitting = FittingBytes(descriptor, wanted, faults);
  if (int error = WriteAll(descriptor, bytes, fitting, done); error != 0) return error;
  return fitting < wanted ? ENOSPC : 0;
}

int CloseOnHost(int descriptor) {
  const bool fails = Current<FileFaults>().Take(Kind::Close);
  const int result = close(descriptor);
  if (fails) return EIO;
  return result == 0 ? 0 : errno;
}

int RenameOnHost(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Current<FileFaults>().Take(Kind::Rename)) return EACCES;
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error.value();
}

int ReplaceHostFile(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  std::string temporary = target.string() + ".new-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return errno;
  fchmod(descriptor, 0644);
  size_t done = 0;
  int error = WriteToHost(descriptor, bytes.data(), bytes.size(), done);
  if (error == 0 && done < bytes.size()) error = ENOSPC;
  if (error == 0 && fsync(descriptor) != 0) error = errno;
  const int closed = CloseOnHost(descriptor);
  if (error == 0) error = closed;
  if (error == 0) error = RenameOnHost(temporary, target);
  if (error != 0) unlink(temporary.c_str());
  return error;
}

}  // namespace plat
