#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace stress {

// Runs one scenario's body on every thread at once and collects the failures its checks
// report. Threads are released together so that they meet in the code under test.
class StressRun {
 public:
  StressRun(int threads, int iterations) : threads_(threads), iterations_(iterations) {}

  int Threads() const { return threads_; }
  int Iterations() const { return iterations_; }

  // Calls body(thread) on `Threads()` threads started together; returns when all ended.
  void OnAllThreads(const std::function<void(int thread)>& body);

  // Records a failure with its description when `ok` is false; answers `ok`.
  bool Check(bool ok, const std::string& what);

  int FailureCount() const { return failures_.load(); }
  // The first failures in the order they were reported, and the last one (often the
  // summary check made after all threads ended).
  std::vector<std::string> ReportedFailures() const;

 private:
  static constexpr size_t kKeptFailures = 10;

  const int threads_;
  const int iterations_;
  std::atomic<int> failures_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> firstFailures_;
  std::string lastFailure_;
};

}  // namespace stress
