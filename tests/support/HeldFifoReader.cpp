#include "support/HeldFifoReader.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int held = 0;
  while (descriptor_ >= 0 && ioctl(descriptor_, FIONREAD, &held) == 0 && held == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return held > 0;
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
