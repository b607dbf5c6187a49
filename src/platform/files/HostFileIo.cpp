#include "platform/files/HostFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <string>
#include <system_error>

#include "platform/files/FileFaults.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/system/World.h"

namespace plat {

namespace {

using Kind = FileFaults::Kind;

// A write at the descriptor's own position rather than at an offset.
constexpr int64_t kAtPosition = -1;

std::atomic<uint64_t> hostFileCalls{0};

void CountHostCall() { hostFileCalls.fetch_add(1, std::memory_order_relaxed); }

// Where a write starts: the end for a file opened to append, else the offset or the
// descriptor's position.
int64_t WriteStart(int descriptor, int64_t offset, const struct stat& info) {
  if ((fcntl(descriptor, F_GETFL) & O_APPEND) != 0) return info.st_size;
  return offset != kAtPosition ? offset : lseek(descriptor, 0, SEEK_CUR);
}

// How many of `wanted` bytes the disk takes for a write at `offset`: only bytes that
// make the file grow need free space.
size_t FittingBytes(int descriptor, int64_t offset, size_t wanted, FileFaults& faults) {
  if (!faults.LimitsSpace()) return wanted;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return wanted;
  const int64_t position = WriteStart(descriptor, offset, info);
  if (position < 0) return wanted;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  const uint64_t end = static_cast<uint64_t>(position) + wanted;
  const uint64_t growth = end > size ? end - size : 0;
  const uint64_t missing = growth - faults.Reserve(growth);
  return missing >= wanted ? 0 : wanted - static_cast<size_t>(missing);
}

int WriteAll(int descriptor, const void* bytes, size_t count, int64_t offset, size_t& done) {
  const auto* data = static_cast<const char*>(bytes);
  while (done < count) {
    CountHostCall();
    const ssize_t put = offset == kAtPosition
                            ? write(descriptor, data + done, count - done)
                            : pwrite(descriptor, data + done, count - done, static_cast<off_t>(offset) +
                                                                                static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    done += static_cast<size_t>(put);
  }
  return 0;
}

int WriteThroughFaults(int descriptor, const void* bytes, size_t count, int64_t offset, size_t& done) {
  done = 0;
  if (count == 0) return 0;
  size_t wanted = 0;
  if (const int error = TakeWriteFaults(count, wanted); error != 0) return error;
  const size_t fitting = FittingBytes(descriptor, offset, wanted, Current<FileFaults>());
  if (int error = WriteAll(descriptor, bytes, fitting, offset, done); error != 0) return error;
  return fitting < wanted ? ENOSPC : 0;
}

int MakeAnew(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
}

// Opens `path`, a file of the host's own, to be written whole: a file is made anew at its
// name, never writable by others, in place of a symbolic link (removed, never followed) or a
// regular file (never written into, so no other name of it changes) that held the name; a
// device or a FIFO named is written into.
int OpenWhole(const std::filesystem::path& path) {
  CountHostCall();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? MakeAnew(path) : -1;
  if (S_ISLNK(info.st_mode) || S_ISREG(info.st_mode)) return unlink(path.c_str()) == 0 ? MakeAnew(path) : -1;
  return open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

// Closes a descriptor the host wrote for itself; `error` (the writes' failure) comes first.
int CloseWhole(int descriptor, int error) {
  CountHostCall();
  const int closed = close(descriptor) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

// A write of the copies below: WriteAll (no fault injected) or WriteThroughFaults.
using PieceWriter = int (*)(int descriptor, const void* bytes, size_t count, int64_t offset, size_t& done);

// Writes the piece whole at `offset` (or at the descriptor's position), a short write's rest
// after it.
int WritePiece(PieceWriter writer, int descriptor, const uint8_t* bytes, size_t count, int64_t offset) {
  for (size_t written = 0; written < count;) {
    size_t done = 0;
    const int64_t at = offset == kAtPosition ? kAtPosition : offset + static_cast<int64_t>(written);
    if (const int error = writer(descriptor, bytes + written, count - written, at, done); error != 0) return error;
    if (done == 0) return EIO;
    written += done;
  }
  return 0;
}

// What a copy shows each piece it copies to: nothing, or a caller's check of the bytes.
using PieceSeen = std::function<void(std::span<const uint8_t>)>;

// Copies the bytes of `source`, from its start, into `target` at `offset` and on (or at its
// position), piece by piece, with the errno value of the first failure: a full disk's is
// ENOSPC, which a library copy that stops short reports only as an input/output error.
int CopyBytes(PieceWriter writer, int source, int target, int64_t offset, int64_t& copied,
              const PieceSeen& seen = {}) {
  constexpr size_t kPiece = 1 << 20;
  std::vector<uint8_t> piece(kPiece);
  for (copied = 0;;) {
    size_t got = 0;
    if (const int error = ReadFromHostAt(source, piece.data(), piece.size(), copied, got); error != 0) return error;
    if (got == 0) return 0;
    const int64_t at = offset == kAtPosition ? kAtPosition : offset + copied;
    if (const int error = WritePiece(writer, target, piece.data(), got, at); error != 0) return error;
    if (seen) seen(std::span<const uint8_t>(piece.data(), got));
    copied += static_cast<int64_t>(got);
  }
}

// Copies `from` whole into `to` (made anew or emptied first).
int CopyPieces(const std::filesystem::path& from, const std::filesystem::path& to, PieceWriter writer) {
  CountHostCall();
  const int source = open(from.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (source < 0) return errno;
  const int target = OpenWhole(to);
  if (target < 0) {
    const int error = errno;
    (void)CloseWhole(source, 0);
    return error;
  }
  int64_t copied = 0;
  const int error = CopyBytes(writer, source, target, kAtPosition, copied);
  (void)CloseWhole(source, 0);
  return CloseWhole(target, error);
}

}  // namespace

int TakeWriteFaults(size_t count, size_t& storing) {
  auto& faults = Current<FileFaults>();
  storing = 0;
  if (faults.Take(Kind::Write)) return EIO;
  storing = faults.Take(Kind::ShortWrite) ? count / 2 : count;
  return 0;
}

int WriteToHost(int descriptor, const void* bytes, size_t count, size_t& done) {
  return WriteThroughFaults(descriptor, bytes, count, kAtPosition, done);
}

int WriteToHostAt(int descriptor, const void* bytes, size_t count, int64_t offset, size_t& done) {
  done = 0;
  if (offset < 0) return EINVAL;
  return WriteThroughFaults(descriptor, bytes, count, offset, done);
}

int WriteWholeHostFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const int descriptor = OpenWhole(path);
  if (descriptor < 0) return errno;
  size_t done = 0;
  return CloseWhole(descriptor, WriteAll(descriptor, bytes.data(), bytes.size(), kAtPosition, done));
}

int CopyWholeHostFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return CopyPieces(from, to, WriteAll);
}

int CopyHostFileInto(int source, const std::filesystem::path& to, const PieceSeen& seen) {
  const int target = OpenWhole(to);
  if (target < 0) return errno;
  int64_t copied = 0;
  return CloseWhole(target, CopyBytes(WriteAll, source, target, kAtPosition, copied, seen));
}

int CopyHostFileAsMachine(const std::filesystem::path& from, const std::filesystem::path& to) {
  return CopyPieces(from, to, WriteThroughFaults);
}

int CopyHostBytes(int source, int target, int64_t offset, int64_t& copied) {
  return CopyBytes(WriteAll, source, target, offset < 0 ? kAtPosition : offset, copied);
}

int ReadFromHostAt(int descriptor, void* bytes, size_t count, int64_t offset, size_t& done) {
  done = 0;
  if (offset < 0) return EINVAL;
  auto* data = static_cast<char*>(bytes);
  while (done < count) {
    CountHostCall();
    const ssize_t got =
        pread(descriptor, data + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return 0;
}

int HostFileSize(int descriptor, int64_t& size) {
  CountHostCall();
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return errno;
  size = info.st_size;
  return 0;
}

void CountHostFileCall() { CountHostCall(); }

uint64_t HostFileCallCount() { return hostFileCalls.load(std::memory_order_relaxed); }

int CloseOnHost(int descriptor) {
  const bool fails = Current<FileFaults>().Take(Kind::Close);
  CountHostCall();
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

std::filesystem::path HostFolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

int OpenUnnamedBeside(const std::filesystem::path& file) {
  return open(HostFolderOf(file).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool ReadWholeHostFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit) {
  HostInputFile::Result read = HostInputFile::Read(path, limit, HostInputFile::Rule::RegularFile);
  if (read.refusal != HostInputFile::Refusal::None) return false;
  bytes = std::move(read.bytes);
  return true;
}

int ReplaceHostFile(const std::filesystem::path& target, std::span<const uint8_t> bytes, HostOutputFile::Owner owner,
                    HostOutputFile::Commitment commitment) {
  HostOutputFile file(target, owner, commitment);
  int error = file.Open();
  if (error == 0) error = file.Write(bytes);
  if (error == 0) error = file.Commit();
  return error;
}

bool IsReplacementOf(const std::filesystem::path& file, const std::filesystem::path& target) {
  return HostOutputFile::IsTemporaryOf(file, target);
}

}  // namespace plat
