/*
 * Runs a timer thread beside the guarded work and ends the whole program if the destructor has not
 * stopped it in time.
 */
#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/HangGuard.h"
#include "support/Waits.h"

namespace testsupport {

Watchdog::Watchdog(std::string what, std::vector<std::filesystem::path> shown)
    : what_(std::move(what)), shown_(std::move(shown)), watcher_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watcher_.join();
}

void Watchdog::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate also catches a finish signalled before this wait began.
  if (done_.wait_for(lock, ::test::HangGuard(), [this] { return finished_; })) return;
  std::fprintf(stderr, "Watchdog: hung: %s did not finish within %s; the test program ends here.\n%s",
               what_.c_str(), ::test::HangGuardText().c_str(), ::test::Shown(shown_).c_str());
  std::fflush(stderr);
  // Skips destructors and exit handlers, which could block on the thread that hangs.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace testsupport
