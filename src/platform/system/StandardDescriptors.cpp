/*
 * Takes a snapshot of the process's descriptors once at start-up, fills the closed standard ones
 * with the null device, and later answers questions from that snapshot. HoldTheClosedOnes does the
 * only writing, under a once_flag, and the queries read what it left. WhyNotWritten combines the
 * snapshot with the pipe's present state and the caller's error to choose its message.
 */
#include "platform/system/StandardDescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

namespace plat {

namespace {

constexpr std::array kStandardDescriptors = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

struct Given {
  std::once_flag noted;
  // Set last, after the set and the flags are complete, so a thread that sees true can read `open`
  // without a lock.
  std::atomic<bool> known{false};
  std::array<std::atomic<bool>, kStandardDescriptors.size()> closed{};
  std::set<int> open;  // written once, before `known` is set
};

Given& TheGiven() {
  static Given given;
  return given;
}

// F_GETFD changes nothing, and only EBADF counts as closed; another error does not.
bool IsClosed(int descriptor) { return fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

// The descriptors open now, from the process's own list of them.
std::set<int> OpenDescriptors() {
  std::set<int> open;
  DIR* const folder = opendir("/proc/self/fd");
  if (folder == nullptr) return open;
  const int own = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long number = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor of this directory stream,
    // which is open only for the listing.
    if (end != entry->d_name && *end == '\0' && number != own) open.insert(static_cast<int>(number));
  }
  closedir(folder);
  return open;
}

// Opens the null device for reading into the closed `descriptor`: the lowest free number is
// that one, since the descriptors below it are open by now.
bool Hold(int descriptor) {
  const int opened = open("/dev/null", O_RDONLY | O_NOCTTY);
  if (opened == descriptor) return true;
  if (opened < 0) return false;
  // Reached when the null device landed on another number: it is copied onto the wanted one and
  // the spare is closed.
  const bool moved = dup2(opened, descriptor) == descriptor;
  (void)close(opened);
  return moved;
}

const char* StandardName(int descriptor) {
  return descriptor == STDERR_FILENO ? "standard error" : descriptor == STDIN_FILENO ? "standard input"
                                                                                      : "standard output";
}

// Whether the descriptor is the writing end of a pipe or FIFO that no one reads any more.
bool IsPipeWithoutReader(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
  pollfd watched{descriptor, POLLOUT, 0};
  // A timeout of 0 makes poll answer at once; POLLERR on the writing end means that no reader is
  // left.
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLERR) != 0;
}

}  // namespace

bool StandardDescriptors::HoldTheClosedOnes() {
  Given& given = TheGiven();
  bool held = true;
  std::call_once(given.noted, [&] {
    // The list must be taken before any Hold, or the null devices opened below would count as
    // given by the caller.
    given.open = OpenDescriptors();
    // Ascending order matters to Hold: with 0 and 1 both closed, the first open gets 0 and the
    // next gets 1.
    for (size_t index = 0; index < kStandardDescriptors.size(); ++index) {
      const int descriptor = kStandardDescriptors[index];
      if (!IsClosed(descriptor)) continue;
      given.closed[index] = true;
      if (!Hold(descriptor)) held = false;
    }
    given.known = true;
  });
  return held;
}

bool StandardDescriptors::WasClosed(int descriptor) {
  const Given& given = TheGiven();
  // The descriptor doubles as the index into `closed`, which works because the standard ones are
  // 0, 1 and 2 in that order.
  if (descriptor < 0 || static_cast<size_t>(descriptor) >= kStandardDescriptors.size()) return false;
  return given.known && given.closed[static_cast<size_t>(descriptor)];
}

bool StandardDescriptors::WasGiven(int descriptor) {
  const Given& given = TheGiven();
  return !given.known || given.open.count(descriptor) != 0;
}

std::string StandardDescriptors::WhyNotWritten(int descriptor, int error) {
  const std::string name = StandardName(descriptor);
  // Checked first, because the null device now holds the number and the write's error would not
  // tell that it had been closed.
  if (WasClosed(descriptor)) return name + " is closed";
  if (IsPipeWithoutReader(descriptor)) return name + " is a pipe whose reader has gone";
  if (error == 0) return name + " takes no more bytes";
  return name + " takes no more bytes: " + std::generic_category().message(error);
}

}  // namespace plat
