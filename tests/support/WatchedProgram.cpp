#include "support/WatchedProgram.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
  if (ends[1] >= 0) close(ends[1]);
}

WatchedProgram::~WatchedProgram() {
  process_.reset();
  CloseErrors();
}

bool WatchedProgram::WaitFor(const std::string& text) {
  while (said_.find(text) == std::string::npos) {
    if (!ReadMore()) return false;
  }
  return true;
}

int WatchedProgram::Finish() {
  while (ReadMore()) {
  }
  CloseErrors();
  return process_->Wait();
}

bool WatchedProgram::ReadMore() {
  if (errors_ < 0) return false;
  char buffer[512];
  ssize_t got = 0;
  while ((got = read(errors_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  if (got <= 0) return false;
  said_.append(buffer, static_cast<size_t>(got));
  return true;
}

void WatchedProgram::CloseErrors() {
  if (errors_ >= 0) close(errors_);
  errors_ = -1;
}

}  // namespace test
