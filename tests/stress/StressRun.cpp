/*
 * Starts and joins the threads of a run, and keeps a bounded record of failed checks that those
 * threads may report at the same time.
 */
#include "StressRun.h"

#include <latch>
#include <thread>

namespace stress {

void StressRun::OnAllThreads(const std::function<void(int thread)>& body) {
  // Counts one arrival per thread, so no body begins before the last thread has started.
  std::latch start(threads_);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(threads_));
  for (int t = 0; t < threads_; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

bool StressRun::Check(bool ok, const std::string& what) {
  if (ok) return true;
  ++failures_;
  std::lock_guard lock(mutex_);
  if (firstFailures_.size() < kKeptFailures) {
    firstFailures_.push_back(what);
  } else {
    // Each further failure replaces the one before: of 13, the first ten and the 13th are kept.
    lastFailure_ = what;
  }
  return false;
}

std::vector<std::string> StressRun::ReportedFailures() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> reported = firstFailures_;
  if (!lastFailure_.empty()) {
    reported.push_back("...");
    reported.push_back(lastFailure_);
  }
  return reported;
}

}  // namespace stress
