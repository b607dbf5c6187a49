#pragma once
// Waits of the tests, each on the event it waits for and bounded by the hang guard
// (support/HangGuard.h): a wait the guard ends fails the running test, saying plainly that
// the run hung, what it waited for and after how long, with what the run printed so far.

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

// Polls the condition with a short pause until it holds; false when it did not within the
// hang guard. Only for what no event tells: a file another process makes, a module that a
// worker thread lets go.
[[nodiscard]] bool PollUntil(const std::function<bool()>& condition);

// The files a run wrote into so far (its standard output and error), each under its name,
// for the message of a test that found the run hung or wrong.
[[nodiscard]] std::string Shown(const std::vector<std::filesystem::path>& files);

// Waits for the end of a child process and answers its wait status. One that has not ended
// within the hang guard is killed (and reaped), and the test fails saying that `what` hung,
// that the test killed it, and what `shown` holds.
int WaitForEnd(pid_t child, const std::string& what, const std::vector<std::filesystem::path>& shown = {});

// The words that run a command under `timeout`, bounded by the hang guard: a command still
// running then is killed, `timeout` says so on standard error and ends with
// kKilledByTimeout. TimeoutCommand is the same for a shell's command line.
[[nodiscard]] std::vector<std::string> TimeoutWords();
[[nodiscard]] std::string TimeoutCommand();
inline constexpr int kKilledByTimeout = 128 + 9;  // SIGKILL's

// Fails the test, saying that `what` hung and `timeout` killed it after the hang guard,
// with what it printed, when its exit status is the one such a kill gives.
void ExpectNotKilledByTimeout(int exitStatus, const std::string& what,
                              const std::vector<std::filesystem::path>& shown = {});

// Whether the child process has ended, without reaping it.
[[nodiscard]] bool HasEnded(pid_t child);

// A one-time event that one thread or process sets and another waits for: a pipe, so that
// a process forked after it was made has it too.
class PipeEvent {
 public:
  PipeEvent();
  ~PipeEvent();
  PipeEvent(const PipeEvent&) = delete;
  PipeEvent& operator=(const PipeEvent&) = delete;

  void Set();
  // Waits for Set; false when it did not come within the hang guard.
  [[nodiscard]] bool Wait() const;

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace test
