#include "tools/conventions/RunHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/spooler/KeptMachine.h"

namespace conventionstest {

namespace {

namespace fs = std::filesystem;

// Whether the argument's example has a path of a kind: one of its own command's, or one of
// the program as a whole that it names.
bool ExampleHas(const DeclaredPath& argument, bool (DeclaredPath::*is)() const) {
  for (const DeclaredPath& other : DeclaredPaths()) {
    if (other.program != argument.program || !(other.*is)()) continue;
    const bool named = (" " + argument.example + " ").find(" " + other.placeholder + " ") != std::string::npos;
    if (other.example == argument.example || (other.command.empty() && named)) return true;
  }
  return false;
}

// Holds the run at `fifo`: answers the writing end once the run has opened it for reading
// (so it works, past its start), or -1 when the run ended first.
int OpenedByTheRun(pid_t run, const fs::path& fifo) {
  for (;;) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Its writes then wait for room, as a writer's do.
    if (writer >= 0 && ::fcntl(writer, F_SETFL, 0) == 0) return writer;
    siginfo_t info{};
    if (::waitid(P_PID, run, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run) return -1;
    // No condition to wait on from outside: a FIFO tells nothing until its reader comes. A
    // run that never opens it is killed at the hang guard (ConventionCell::Run), which ends
    // this wait too.
    ::usleep(2000);
  }
}

int TakeLock(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
  return descriptor;
}

}  // namespace

std::optional<RunHold::At> RunHold::For(const DeclaredPath& argument) {
  if (ExampleHas(argument, &DeclaredPath::IsInput)) return At::InputFifo;
  if (ExampleHas(argument, &DeclaredPath::IsOutput)) return At::OutputFifo;
  if (ExampleHas(argument, &DeclaredPath::IsState)) return At::StateLock;
  return std::nullopt;
}

std::optional<RunHold::At> RunHold::LatestFor(const DeclaredPath& argument) {
  if (ExampleHas(argument, &DeclaredPath::IsOutput)) return At::OutputFifo;
  return For(argument);
}

RunHold::RunHold(ConventionCell& cell, At at) : cell_(cell), at_(at) {
  bool (DeclaredPath::*is)() const = at == At::InputFifo    ? &DeclaredPath::IsInput
                                     : at == At::OutputFifo ? &DeclaredPath::IsOutput
                                                            : &DeclaredPath::IsState;
  held_ = (cell.Argument().*is)() ? &cell.Argument() : cell.Other(is);
  if (held_ == nullptr) throw std::runtime_error("the example has no path to hold its run at");
  if (at == At::StateLock) {
    descriptor_ = TakeLock(plat::KeptMachine::LockFile(cell.ValidPath(*held_)));
    return;
  }
  if (at == At::InputFifo) inputBytes_ = ReadFile(cell.ValidPath(*held_));
  fifo_ = cell.Folder() / "held";
  if (::mkfifo(fifo_.c_str(), 0666) != 0) throw std::runtime_error("cannot make " + fifo_.string());
  cell.Give(*held_, Quoted(fifo_.string()));
}

RunHold::~RunHold() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool RunHold::StandsFor(const DeclaredPath& path) const { return at_ != At::StateLock && &path == held_; }

bool RunHold::Reached(pid_t run) {
  switch (at_) {
    case At::InputFifo:
      descriptor_ = OpenedByTheRun(run, fifo_);
      return descriptor_ >= 0;
    case At::OutputFifo:
      return cell_.SaysOnStandardError(run, "waiting for a reader of the FIFO " + fifo_.string());
    case At::StateLock:
      return cell_.SaysOnStandardError(run, "waiting for the state directory " + cell_.ValidPath(*held_).string());
  }
  return false;
}

void RunHold::Release() {
  if (at_ == At::InputFifo && descriptor_ >= 0) {
    const ssize_t written = ::write(descriptor_, inputBytes_.data(), inputBytes_.size());
    if (written != static_cast<ssize_t>(inputBytes_.size())) throw std::runtime_error("the held input was cut short");
  }
  if (at_ == At::OutputFifo) {
    // The run waits in its open of the FIFO: this open meets it at once.
    const int reader = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
    char block[4096];
    for (ssize_t got; reader >= 0 && (got = ::read(reader, block, sizeof block)) != 0;) {
      if (got > 0) read_.append(block, static_cast<size_t>(got));
      if (got < 0 && errno != EINTR) break;
    }
    if (reader >= 0) ::close(reader);
  }
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace conventionstest
