#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// Guards a stretch of a test that must not hang: when the guard is still alive after the
// time given, the watchdog reports what hung and ends the test program with a failure, so a
// loop that never ends fails the run instead of blocking it. The work stays on the test's
// own thread (the platform's windows belong to it).
class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::seconds limit);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit);

  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_;
};

}  // namespace testsupport
