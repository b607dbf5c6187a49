#include "support/FifoReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace test {

FifoReader::FifoReader(const std::filesystem::path& fifo)
    : descriptor_(open(fifo.c_str(), O_RDWR | O_NONBLOCK)), thread_([this] { Read(); }) {}

FifoReader::~FifoReader() { static_cast<void>(Finish()); }

std::string FifoReader::Finish() {
  ended_ = true;
  if (thread_.joinable()) thread_.join();
  if (descriptor_ >= 0) close(std::exchange(descriptor_, -1));
  return bytes_;
}

void FifoReader::Read() {
  char buffer[4096];
  for (;;) {
    pollfd waiting{descriptor_, POLLIN, 0};
    const bool ended = ended_;
    if (poll(&waiting, 1, 100) <= 0) {
      if (ended) return;
      continue;
    }
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got > 0) {
      bytes_.append(buffer, static_cast<size_t>(got));
    } else if (ended) {
      return;  // no FIFO there any more: a regular file reads as ended
    }
  }
}

}  // namespace test
