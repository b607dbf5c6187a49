#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/ProgramProcess.h"

namespace test {

// A program the test runs as a process, started as ProgramProcess starts it, whose standard
// error comes through a pipe the test reads as the program writes: so that the test acts
// once the program says it has come to a point (that it waits for a FIFO's reader or
// writer, or for a state another run holds), and sees everything it said. A process still
// running when the object goes is killed. Every wait is bounded by the hang guard: a program
// that has not come to the point, or ended, by then is killed, and the test fails saying
// that it hung, for what, and what it said.
class WatchedProgram {
 public:
  // `start.errors` is not used: standard error comes to the test.
  explicit WatchedProgram(ProgramProcess::Start start);
  ~WatchedProgram();
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;

  // The process; -1 when it could not be started.
  pid_t Pid() const { return process_->Pid(); }
  // Reads standard error until `text` has come; false when standard error ended first, or
  // the program hung.
  [[nodiscard]] bool WaitFor(const std::string& text);
  // What the program said on standard error so far.
  const std::string& Said() const { return said_; }
  // Reads standard error to its end, waits for the end of the process and answers its wait
  // status (-1 when it never started).
  int Finish();

 private:
  enum class Piece { Read, Ended, Hung };
  using Deadline = std::chrono::steady_clock::time_point;

  // Reads one more piece of standard error.
  Piece ReadMore(Deadline deadline);
  // Kills the program that hung while the test waited for `what`, and says so.
  void KillHung(const std::string& what);
  void CloseErrors();

  int errors_ = -1;  // the reading end of the pipe
  std::unique_ptr<ProgramProcess> process_;
  std::string said_;
};

}  // namespace test
