#include "support/HeldFifoReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/HangGuard.h"

namespace test {

namespace {

// The least a pipe holds: a page.
constexpr int kPage = 4096;

}  // namespace

HeldFifoReader::HeldFifoReader(const std::filesystem::path& fifo)
    : descriptor_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
  if (descriptor_ >= 0 && fcntl(descriptor_, F_SETPIPE_SZ, kPage) < 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
}

HeldFifoReader::~HeldFifoReader() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool HeldFifoReader::WaitForTheFirstBytes() const {
  if (descriptor_ < 0) return false;
  // A FIFO no writer has opened yet reads as neither ready nor hung up: poll waits for the
  // first bytes, or for a writer that closes without any.
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{descriptor_, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    int held = 0;
    return ready > 0 && ioctl(descriptor_, FIONREAD, &held) == 0 && held > 0;
  }
}

std::string HeldFifoReader::ReadToTheEnd() {
  std::string bytes;
  if (descriptor_ < 0) return bytes;
  (void)fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return bytes;
    }
  }
}

}  // namespace test
