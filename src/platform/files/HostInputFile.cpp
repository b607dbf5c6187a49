#include "platform/files/HostInputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <utility>

#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/StandardDescriptors.h"
#include "platform/text/EchoedText.h"

namespace plat {

namespace {

using Refusal = HostInputFile::Refusal;
using Rule = HostInputFile::Rule;
using Wait = HostInputFile::Wait;

// A stream is read in pieces of at most this many bytes.
constexpr size_t kReadPiece = 64 * 1024;

std::string DefaultWaitText(Wait wait, const std::filesystem::path& input) {
  const std::string shown = ShownText(input.string());
  if (wait == Wait::ForAWriter) return "waiting for a writer of the FIFO " + shown;
  const std::string what = input == HostInputFile::kStandardInput ? "standard input" : shown;
  return "reading " + what + " from the terminal, until its end (Ctrl-D)";
}

struct {
  std::mutex mutex;
  HostInputFile::WaitNotice notice = [](Wait wait, const std::filesystem::path& input) {
    std::cerr << program_invocation_short_name << ": " << DefaultWaitText(wait, input) << std::endl;
  };
} waitNotice;

void Say(Wait wait, const std::filesystem::path& input) {
  const std::lock_guard lock(waitNotice.mutex);
  if (waitNotice.notice) waitNotice.notice(wait, input);
}

HostInputFile::Result Failed(Refusal refusal, int error) {
  HostInputFile::Result result;
  result.refusal = refusal;
  result.error = error;
  return result;
}

// A path that cannot be opened, with what it is when a link is to blame.
HostInputFile::Result CannotOpen(const std::filesystem::path& path, int error) {
  HostInputFile::Result result = Failed(Refusal::CannotOpen, error);
  if (error == ENOENT || error == ELOOP) {
    if (std::string kind = HostEntryKind(path); kind.starts_with("a symbolic link")) result.kind = std::move(kind);
  }
  return result;
}

bool IsStream(const struct stat& info) {
  return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
}

// The refusal the status of the file at `path` gives under the rule, if any.
HostInputFile::Result Judge(const struct stat& info, const std::filesystem::path& path, uint64_t limit, Rule rule) {
  HostInputFile::Result result;
  if (S_ISDIR(info.st_mode)) {
    result.refusal = Refusal::Folder;
  } else if (S_ISREG(info.st_mode)) {
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > limit) result.refusal = Refusal::TooLarge;
  } else if (rule == Rule::RegularFile || !IsStream(info)) {
    result.refusal = Refusal::NotRegular;
    result.kind = HostEntryKind(path);
  }
  return result;
}

HostInputFile::Result Stated(const std::filesystem::path& path, uint64_t limit, Rule rule) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return CannotOpen(path, errno);
  return Judge(info, path, limit, rule);
}

// Opens the file the path names, without waiting (a FIFO is opened at once, writer or
// not) and without a device becoming the controlling terminal; the open file is judged
// again, as something else may have taken the path's place since it was judged.
int OpenJudged(const std::filesystem::path& path, uint64_t limit, Rule rule, HostInputFile::Result& result,
               struct stat& info) {
  result = Stated(path, limit, rule);
  if (result.refusal != Refusal::None) return -1;
  int descriptor = -1;
  do {
    descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    result = CannotOpen(path, errno);
    return -1;
  }
  result = fstat(descriptor, &info) != 0 ? Failed(Refusal::CannotRead, errno) : Judge(info, path, limit, rule);
  if (result.refusal == Refusal::None) return descriptor;
  close(descriptor);
  return -1;
}

// Reads a regular file to its end, and at most one byte past the limit: its size is where
// the read expects the end, and a file that grew meanwhile (or whose size tells nothing, as a
// kernel's files say 0) is read on to where it ends, so no byte of it is cut off unsaid.
HostInputFile::Result ReadRegular(int descriptor, HostInputFile::Result result, uint64_t limit) {
  std::vector<uint8_t>& bytes = result.bytes;
  size_t done = 0;
  for (uint64_t wanted = std::min(result.size, limit); done == bytes.size() && done <= limit;
       wanted = std::min<uint64_t>(kReadPiece, limit - done)) {
    bytes.resize(done + static_cast<size_t>(wanted) + 1);
    size_t got = 0;
    if (const int error = ReadFromHostAt(descriptor, bytes.data() + done, bytes.size() - done,
                                         static_cast<int64_t>(done), got);
        error != 0) {
      return Failed(Refusal::CannotRead, error);
    }
    done += got;
  }
  result.size = done;
  if (done > limit) {
    bytes.clear();
    result.refusal = Refusal::TooLarge;
    return result;
  }
  bytes.resize(done);
  return result;
}

// Waits until the descriptor has bytes, or its writers have left; `now` only asks whether
// it has either. False, with errno set, when the wait failed; `ready` tells whether either
// holds.
bool Poll(int descriptor, bool now, bool& ready) {
  pollfd watched{descriptor, POLLIN, 0};
  for (;;) {
    const int answered = poll(&watched, 1, now ? 0 : -1);
    if (answered >= 0) {
      ready = answered > 0;
      return true;
    }
    if (errno != EINTR) return false;
  }
}

// Reads a stream to its end, or until one byte past the limit. A FIFO opened without
// waiting reads as ended before any writer came, with nothing pending: the read then says
// once that it waits for one, and waits. (A pipe whose writer left having written nothing
// reads as ended too, but its end is pending at once: nothing is said, and it ends.) A
// descriptor that has no bytes yet (EAGAIN) is waited on without a word: its writer is there.
HostInputFile::Result ReadStream(int descriptor, const std::filesystem::path& path, uint64_t limit,
                                 bool mayWaitForAWriter) {
  HostInputFile::Result result;
  result.counted = true;
  std::vector<uint8_t>& bytes = result.bytes;
  bool writerSeen = !mayWaitForAWriter;
  bool said = false;
  while (bytes.size() <= limit) {
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(std::min<uint64_t>(kReadPiece, limit + 1 - at)));
    const ssize_t got = read(descriptor, bytes.data() + at, bytes.size() - at);
    bytes.resize(at + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got > 0) {
      writerSeen = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Failed(Refusal::CannotRead, errno);
    if (got == 0 && writerSeen) {
      result.size = bytes.size();
      return result;
    }
    bool ready = false;
    if (got == 0 && !Poll(descriptor, /*now=*/true, ready)) return Failed(Refusal::CannotRead, errno);
    if (got == 0 && !ready && !std::exchange(said, true)) Say(Wait::ForAWriter, path);
    if (!Poll(descriptor, /*now=*/false, ready)) return Failed(Refusal::CannotRead, errno);
    writerSeen = true;
  }
  result.refusal = Refusal::TooLarge;
  result.size = bytes.size();
  bytes.clear();
  return result;
}

// Standard input, from where it stands: whatever it is but a folder, it is read as a stream;
// one the caller closed is refused as closed.
HostInputFile::Result ReadStandardInput(uint64_t limit) {
  // Held by the null device since the start, where it would read as an empty input.
  if (StandardDescriptors::WasClosed(STDIN_FILENO)) return Failed(Refusal::Closed, EBADF);
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) return Failed(Refusal::CannotRead, errno);
  if (S_ISDIR(info.st_mode)) return Failed(Refusal::Folder, 0);
  if (isatty(STDIN_FILENO)) Say(Wait::OnATerminal, HostInputFile::kStandardInput);
  return ReadStream(STDIN_FILENO, HostInputFile::kStandardInput, limit, /*mayWaitForAWriter=*/false);
}

// A named file: a regular file read by its size, and under FileOrStream anything else the
// rule takes read as a stream. The descriptor is the read's own, so a device's may block again.
HostInputFile::Result ReadNamed(const std::filesystem::path& path, uint64_t limit, Rule rule) {
  HostInputFile::Result result;
  struct stat info {};
  const int descriptor = OpenJudged(path, limit, rule, result, info);
  if (descriptor < 0) return result;
  if (S_ISREG(info.st_mode)) {
    result = ReadRegular(descriptor, std::move(result), limit);
  } else {
    const bool fifo = S_ISFIFO(info.st_mode);
    if (const int flags = fcntl(descriptor, F_GETFL); !fifo && flags >= 0) {
      static_cast<void>(fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK));
    }
    if (isatty(descriptor)) Say(Wait::OnATerminal, path);
    result = ReadStream(descriptor, path, limit, /*mayWaitForAWriter=*/fifo);
  }
  close(descriptor);  // a file only read has nothing a failed close could lose
  return result;
}

}  // namespace

HostInputFile::Result HostInputFile::Check(const std::filesystem::path& path, uint64_t limit) {
  return Stated(path, limit, Rule::RegularFile);
}

int HostInputFile::Open(const std::filesystem::path& path, uint64_t limit, Result& result) {
  struct stat info {};
  return OpenJudged(path, limit, Rule::RegularFile, result, info);
}

HostInputFile::Result HostInputFile::Read(const std::filesystem::path& path, uint64_t limit, Rule rule) {
  Result result =
      rule == Rule::FileOrStream && path == kStandardInput ? ReadStandardInput(limit) : ReadNamed(path, limit, rule);
  result.rule = rule;
  return result;
}

HostInputFile::WaitNotice HostInputFile::SayWhenWaiting(WaitNotice notice) {
  const std::lock_guard lock(waitNotice.mutex);
  return std::exchange(waitNotice.notice, std::move(notice));
}

}  // namespace plat
