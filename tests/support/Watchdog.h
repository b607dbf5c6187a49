#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Guards a stretch of a test that must not hang: when the guard is still alive after the
// hang guard (support/HangGuard.h), the watchdog says that the stretch hung, what it was
// and after how long, shows the files given (what a run printed so far), and ends the test
// program with a failure, so a loop that never ends fails the run instead of blocking it.
// The work stays on the test's own thread (the platform's windows belong to it).
class Watchdog {
 public:
  explicit Watchdog(std::string what, std::vector<std::filesystem::path> shown = {});
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch();

  std::string what_;
  std::vector<std::filesystem::path> shown_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_;
};

}  // namespace testsupport
