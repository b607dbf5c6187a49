/*
 * Collects on a background thread what a run writes into a FIFO. Finish wakes that thread through
 * an event descriptor, joins it and hands the bytes over. bytes_ needs no lock: after construction
 * the thread alone appends to it, and Finish reads it only after the join.
 */
#include "support/FifoReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace test {

// thread_ is the last member declared, so both descriptors and bytes_ exist before Read starts
// using them.
FifoReader::FifoReader(const std::filesystem::path& fifo)
    : descriptor_(open(fifo.c_str(), O_RDWR | O_NONBLOCK)),
      ended_(eventfd(0, EFD_CLOEXEC)),
      thread_([this] { Read(); }) {}

FifoReader::~FifoReader() { static_cast<void>(Finish()); }

std::string FifoReader::Finish() {
  if (thread_.joinable()) {
    const uint64_t once = 1;
    static_cast<void>(!write(ended_, &once, sizeof once));
    thread_.join();
  }
  // The -1 left behind lets the destructor call Finish again without closing a descriptor twice.
  for (int* descriptor : {&descriptor_, &ended_}) {
    if (*descriptor >= 0) close(std::exchange(*descriptor, -1));
  }
  return bytes_;
}

void FifoReader::Read() {
  for (;;) {
    pollfd waiting[] = {{descriptor_, POLLIN, 0}, {ended_, POLLIN, 0}};
    if (poll(waiting, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((waiting[1].revents & POLLIN) != 0) break;
    if ((waiting[0].revents & POLLIN) != 0) static_cast<void>(ReadWhatIsThere());
  }
  // The run has ended: what it wrote is all there.
  while (ReadWhatIsThere()) {
  }
}

bool FifoReader::ReadWhatIsThere() {
  char buffer[4096];
  const ssize_t got = read(descriptor_, buffer, sizeof buffer);
  if (got > 0) bytes_.append(buffer, static_cast<size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace test
