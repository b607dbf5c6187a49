#include "platform/system/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

constexpr int kStandardDescriptors[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

bool IsClosed(int descriptor) { return fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

// Opens the null device for reading into the closed `descriptor`: the lowest free number is
// that one, since the descriptors below it are open by now.
bool Hold(int descriptor) {
  const int opened = open("/dev/null", O_RDONLY | O_NOCTTY);
  if (opened == descriptor) return true;
  if (opened < 0) return false;
  const bool moved = dup2(opened, descriptor) == descriptor;
  (void)close(opened);
  return moved;
}

}  // namespace

bool StandardDescriptors::HoldTheClosedOnes() {
  for (const int descriptor : kStandardDescriptors) {
    if (IsClosed(descriptor) && !Hold(descriptor)) return false;
  }
  return true;
}

}  // namespace plat
