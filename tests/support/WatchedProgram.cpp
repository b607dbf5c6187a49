/*
 * Runs a program with its standard error on a pipe and gathers what it writes in said_. WaitFor
 * and Finish both pull from the pipe through ReadMore, each under one deadline for the whole call,
 * and kill the program when that passes. Finish also closes the pipe and collects the wait status.
 */
#include "support/WatchedProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "support/HangGuard.h"

namespace test {

WatchedProgram::WatchedProgram(ProgramProcess::Start start) {
  // Both ends close on exec: the program holds the writing end as its standard error alone,
  // so that its end ends what the test reads.
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) == 0) {
    errors_ = ends[0];
    start.errorsInto = ends[1];
  }
  process_ = std::make_unique<ProgramProcess>(start);
  // The test's copy of the writing end has to go, or reading would not see the end of the pipe.
  if (ends[1] >= 0) close(ends[1]);
}

WatchedProgram::~WatchedProgram() {
  process_.reset();
  CloseErrors();
}

bool WatchedProgram::WaitFor(const std::string& text) {
  const Deadline deadline = std::chrono::steady_clock::now() + HangGuard();
  // Searches everything said so far, so text that came earlier counts at once and text split over
  // two reads is still found.
  while (said_.find(text) == std::string::npos) {
    const Piece piece = ReadMore(deadline);
    if (piece == Piece::Hung) KillHung("it to say \"" + text + "\"");
    if (piece != Piece::Read) return false;
  }
  return true;
}

int WatchedProgram::Finish() {
  const Deadline deadline = std::chrono::steady_clock::now() + HangGuard();
  Piece piece = Piece::Read;
  // Draining comes before the wait for the process, since a program blocked on a full pipe could
  // not end.
  while ((piece = ReadMore(deadline)) == Piece::Read) {
  }
  if (piece == Piece::Hung) KillHung("its end");
  CloseErrors();
  return process_->Wait();
}

WatchedProgram::Piece WatchedProgram::ReadMore(Deadline deadline) {
  // With no pipe, or once it is closed, there is nothing to read, so Finish goes straight on to
  // the process.
  if (errors_ < 0) return Piece::Ended;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Piece::Hung;
    pollfd waiting{errors_, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return Piece::Ended;
    // A timeout or an interrupted poll goes round again, and the time check above decides.
    if (ready <= 0) continue;
    char buffer[512];
    const ssize_t got = read(errors_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Piece::Ended;
    said_.append(buffer, static_cast<size_t>(got));
    return Piece::Read;
  }
}

void WatchedProgram::KillHung(const std::string& what) {
  kill(process_->Pid(), SIGKILL);
  ADD_FAILURE() << "hung: " << process_->Named() << ": the test waited " << HangGuardText() << " for " << what
                << " and killed it (process " << process_->Pid() << "). It said on standard error:\n"
                << said_;
}

void WatchedProgram::CloseErrors() {
  if (errors_ >= 0) close(errors_);
  errors_ = -1;
}

}  // namespace test
