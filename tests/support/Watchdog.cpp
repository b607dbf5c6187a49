#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testsupport {

Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : what_(std::move(what)), watcher_([this, limit] { Watch(limit); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watcher_.join();
}

void Watchdog::Watch(std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
  std::fprintf(stderr, "Watchdog: %s did not finish within %lld s\n", what_.c_str(),
               static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace testsupport
