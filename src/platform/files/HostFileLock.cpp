#include "platform/files/HostFileLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/files/HostEntryKind.h"

namespace plat {

namespace {

// Long enough for a holder that has just taken the lock to write its id.
constexpr int kHolderLooks = 20;
constexpr auto kHolderLookPause = std::chrono::milliseconds(10);
constexpr size_t kIdBytes = 24;
// The most of a lock file that is read for a former holder's note; a note is a few lines.
constexpr size_t kMostFileBytes = 64 * 1024;
// A lock file that its holders keep removing is given up after this many takings.
constexpr int kTakingsOfARemovedFile = 100;

// The live process whose id the lock file holds; 0 when none is written (yet).
long HolderOf(int descriptor) {
  char text[kIdBytes] = {};
  const ssize_t read = ::pread(descriptor, text, sizeof text, 0);
  long holder = 0;
  if (read <= 0 || std::from_chars(text, text + read, holder).ec != std::errc()) return 0;
  return holder > 0 && (::kill(static_cast<pid_t>(holder), 0) == 0 || errno == EPERM) ? holder : 0;
}

long LookForHolder(int descriptor) {
  for (int look = 0; look < kHolderLooks; ++look) {
    if (const long holder = HolderOf(descriptor)) return holder;
    std::this_thread::sleep_for(kHolderLookPause);
  }
  return 0;
}

// The note the lock file holds after the id's line: its whole lines only (a write cut short
// by a kill leaves no line that was never written whole).
std::string NoteIn(int descriptor) {
  std::string text(kMostFileBytes, '\0');
  const ssize_t read = ::pread(descriptor, text.data(), text.size(), 0);
  text.resize(read > 0 ? static_cast<size_t>(read) : 0);
  const size_t idEnd = text.find('\n');
  const size_t lastEnd = text.rfind('\n');
  if (idEnd == std::string::npos || lastEnd == idEnd) return {};
  return text.substr(idEnd + 1, lastEnd - idEnd);
}

// Writes this process's id into the lock file it holds, then the note: one write of the whole
// text, then the file cut to it, so a kill in between leaves a note that is whole. The id is
// for waiters to show only.
int WriteHolder(int descriptor, std::string_view note) {
  const std::string text = std::to_string(::getpid()) + "\n" + std::string(note);
  const ssize_t written = ::pwrite(descriptor, text.data(), text.size(), 0);
  if (written < 0) return errno;
  if (static_cast<size_t>(written) != text.size()) return ENOSPC;
  return ::ftruncate(descriptor, static_cast<off_t>(text.size())) == 0 ? 0 : errno;
}

bool IsRegularFile(int descriptor) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

// Takes the lock on the descriptor, waiting for another holder after telling `waiting` (and
// `told`) once; 0 or the errno value of the failure.
int LockWaiting(int descriptor, const HostFileLock::WaitNotice& waiting, bool& told) {
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK) return errno;
  if (waiting) {
    waiting(LookForHolder(descriptor));
    told = true;
  }
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

HostFileLock::HostFileLock(HostFileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), formerNote_(std::move(other.formerNote_)) {}

HostFileLock& HostFileLock::operator=(HostFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    formerNote_ = std::move(other.formerNote_);
  }
  return *this;
}

HostFileLock::~HostFileLock() { Release(); }

HostFileLock HostFileLock::Acquire(const std::filesystem::path& file, std::string& why, const WaitNotice& waiting) {
  return Take(file, O_RDWR | O_CREAT, why, waiting);
}

HostFileLock HostFileLock::AcquireExisting(const std::filesystem::path& file, std::string& why,
                                           const WaitNotice& waiting) {
  return Take(file, O_RDWR, why, waiting);
}

HostFileLock HostFileLock::Take(const std::filesystem::path& file, int openFlags, std::string& why,
                                const WaitNotice& waiting) {
  bool told = false;
  for (int attempt = 0; attempt < kTakingsOfARemovedFile; ++attempt) {
    const int descriptor = ::open(file.c_str(), openFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (descriptor < 0) {
      why = "cannot open " + file.string() + ": " +
            (errno == ELOOP ? "it is a symbolic link, and a lock is a file of its own" : std::strerror(errno));
      return HostFileLock();
    }
    if (!IsRegularFile(descriptor)) {
      why = "cannot lock " + file.string() + ": it is " + HostEntryKind(file) + ", not a file";
      (void)::close(descriptor);
      return HostFileLock();
    }
    if (const int error = LockWaiting(descriptor, told ? WaitNotice() : waiting, told); error != 0) {
      why = "cannot lock " + file.string() + ": " + std::strerror(error);
      (void)::close(descriptor);
      return HostFileLock();
    }
    if (PathNamesOpenFile(file, descriptor)) {
      std::string note = NoteIn(descriptor);
      // The id tells waiters whom they wait for; a lock whose id cannot be written is held all
      // the same.
      (void)WriteHolder(descriptor, note);
      return HostFileLock(descriptor, std::move(note));
    }
    (void)::close(descriptor);
  }
  why = "cannot lock " + file.string() + ": another process removed it each time this run locked it";
  return HostFileLock();
}

int HostFileLock::Note(std::string_view note) {
  return Held() ? WriteHolder(descriptor_, note) : EBADF;
}

// Closing the descriptor gives the lock up.
void HostFileLock::Release() {
  if (descriptor_ >= 0) (void)::close(std::exchange(descriptor_, -1));
  formerNote_.clear();
}

}  // namespace plat
