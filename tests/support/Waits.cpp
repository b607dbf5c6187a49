/*
 * Implements bounded waiting for tests on conditions, child processes and pipes. Waits on a
 * descriptor go through ReadableWithinTheGuard, which serves both WaitForEnd, on a process
 * descriptor, and PipeEvent, on its pipe's reading end. Commands run under the timeout program
 * instead are bounded by its own limit, and ExpectNotKilledByTimeout reads the result from their
 * exit status.
 */
#include "support/Waits.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/HangGuard.h"
#include "support/HostFiles.h"

namespace test {

namespace {

constexpr std::chrono::milliseconds kPollPause{5};

// Waits until the descriptor can be read (or has hung up); false when the hang guard
// passed first.
bool ReadableWithinTheGuard(int descriptor) {
  // The deadline is fixed once, so a poll cut short by a signal resumes with the time left and not
  // with a full guard.
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

int Reaped(pid_t child) {
  // Stays -1 when waitpid fails for a reason other than a signal, for example when the child was
  // already reaped.
  int status = -1;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

bool PollUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollPause);
  }
  return true;
}

std::string Shown(const std::vector<std::filesystem::path>& files) {
  std::string shown;
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const std::string text = std::filesystem::exists(file, error) ? ReadHostFileText(file) : "(no such file)\n";
    shown += "--- " + file.string() + ":\n" + text + (text.empty() || text.back() == '\n' ? "" : "\n");
  }
  return shown;
}

int WaitForEnd(pid_t child, const std::string& what, const std::vector<std::filesystem::path>& shown) {
  // The descriptor becomes readable when the process ends, which leaves the child still to be
  // reaped for its status.
  const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (descriptor < 0) return Reaped(child);  // already reaped, or no child of this process
  const bool ended = ReadableWithinTheGuard(descriptor);
  ::close(descriptor);
  // The kill must come before Reaped, which has no time limit of its own.
  if (!ended) {
    ::kill(child, SIGKILL);
    ADD_FAILURE() << "hung: " << what << " had not ended after " << HangGuardText()
                  << "; the test killed it (process " << child << "). What it printed:\n"
                  << Shown(shown);
  }
  return Reaped(child);
}

std::vector<std::string> TimeoutWords() {
  // Cut to whole seconds: a guard of 2500 ms gives "2".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(HangGuard()).count();
  return {"timeout", "--verbose", "-s", "KILL", std::to_string(seconds)};
}

std::string TimeoutCommand() {
  std::string command;
  for (const std::string& word : TimeoutWords()) command += (command.empty() ? "" : " ") + word;
  return command;
}

void ExpectNotKilledByTimeout(int exitStatus, const std::string& what, const std::vector<std::filesystem::path>& shown) {
  if (exitStatus != kKilledByTimeout) return;
  ADD_FAILURE() << "hung: " << what << " had not ended after " << HangGuardText()
                << "; timeout killed it. What it printed:\n"
                << Shown(shown);
}

bool HasEnded(pid_t child) {
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped later. While it still runs, waitid succeeds and si_pid
  // stays 0; an error, such as no such child, counts as ended.
  return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

PipeEvent::PipeEvent() {
  if (::pipe2(ends_, O_CLOEXEC) != 0) ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
}

PipeEvent::~PipeEvent() {
  for (const int end : ends_) {
    if (end >= 0) ::close(end);
  }
}

void PipeEvent::Set() {
  const char set = 1;
  while (::write(ends_[1], &set, 1) < 0 && errno == EINTR) {
  }
}

// The byte is polled for but not read, so later waits return at once. The waiter holds a writing
// end too, so a setter that dies without calling Set causes no hang-up here.
bool PipeEvent::Wait() const { return ReadableWithinTheGuard(ends_[0]); }

}  // namespace test
