#include "GhostscriptRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files/HostInputFile.h"
#include "platform/system/InterruptCleanup.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr const char* kGhostscriptProgram = "gs";
constexpr const char* kPicturePattern = "page-%d.png";
constexpr const char* kMessagesFile = "gs.txt";
// Said after the job's program, on standard output with its messages: the pages output.
constexpr std::string_view kPagesOutputSaid = "drvhost: pages output ";
// Without an error line, what Ghostscript printed is kept to its last part in a failure's message.
constexpr size_t kMessageTail = 600;
// The most of Ghostscript's messages read.
constexpr uint64_t kMessageLimit = 1024 * 1024;
// The descriptor Ghostscript holds its work folder's lock on.
constexpr int kHeldLock = 3;

// Waits for the end of the process without reaping it, telling `waiting` once when it has
// not ended after the patience. Where the process cannot be watched with a timeout (a
// kernel without process descriptors, none left to open) the wait is the same, unnamed.
void AwaitTheEnd(pid_t child, const GhostscriptRun::WaitNotice& waiting) {
  // By its number: the C library (2.36) declares pidfd_open without C linkage for C++.
  const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (watch >= 0) {
    pollfd ended{.fd = watch, .events = POLLIN, .revents = 0};
    const int patience = static_cast<int>(std::chrono::milliseconds(GhostscriptRun::kPatience).count());
    int ready = 0;
    while ((ready = poll(&ended, 1, patience)) < 0 && errno == EINTR) {
    }
    ::close(watch);
    if (ready == 0) waiting(child);
  }
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
}

// Starts Ghostscript in the work folder, its messages in a file there; no process when the
// host has none. Started and registered whole: an interrupted run ends Ghostscript before
// it removes what Ghostscript was writing.
pid_t StartGhostscript(const plat::HostWorkFolder& work, int dotsPerInch, plat::InterruptCleanup::Registration& stop) {
  std::vector<std::string> arguments = {kGhostscriptProgram,
                                        "-q",
                                        "-dSAFER",
                                        "-dBATCH",
                                        "-dNOPAUSE",
                                        "-sDEVICE=png16m",
                                        "-r" + std::to_string(dotsPerInch),
                                        std::string("-sOutputFile=") + kPicturePattern,
                                        GhostscriptRun::kProgram,
                                        "-c",
                                        "(" + std::string(kPagesOutputSaid) +
                                            ") print currentpagedevice /PageCount get = flush"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const fs::path messages = work.Path() / kMessagesFile;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, work.LockDescriptor(), kHeldLock);
  posix_spawn_file_actions_addchdir_np(&files, work.Path().c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  plat::InterruptCleanup::StartProgramsWithTheSignalsFound(attributes);
  pid_t child = -1;
  {
    const plat::InterruptCleanup::Deferral whole = plat::InterruptCleanup::Defer();
    if (posix_spawnp(&child, kGhostscriptProgram, &files, &attributes, argv.data(), environ) != 0) {
      child = -1;
    } else {
      stop = plat::InterruptCleanup::OnInterrupt([child] {
        (void)::kill(child, SIGTERM);
        (void)::waitpid(child, nullptr, 0);
      });
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return child;
}

// Ghostscript's first error line (it names the error and the object that raised it), else
// the last of its messages.
std::string WhatGhostscriptSaid(const std::string& messages) {
  for (const std::string_view marker : {"Error:", "ERROR:"}) {
    const size_t error = messages.find(marker);
    if (error != std::string::npos) return messages.substr(error, messages.find('\n', error) - error);
  }
  return messages.size() > kMessageTail ? "..." + messages.substr(messages.size() - kMessageTail) : messages;
}

bool SaidNothing(const std::string& messages) {
  return messages.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::optional<GhostscriptRun> GhostscriptRun::Render(const plat::HostWorkFolder& work, int dotsPerInch,
                                                     const WaitNotice& waiting) {
  plat::InterruptCleanup::Registration stop;
  const pid_t child = StartGhostscript(work, dotsPerInch, stop);
  if (child < 0) return std::nullopt;
  // Its end is awaited without reaping it, and the interruption's stop ended before it is
  // reaped: until then no other process can take its pid, which the stop would end.
  AwaitTheEnd(child, waiting);
  stop.Release();
  // A wait that fails leaves a status that is no exit: the rendering counts as failed.
  int status = -1;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(work.Path() / kMessagesFile, kMessageLimit, plat::HostInputFile::Rule::RegularFile);
  return GhostscriptRun(status, std::string(read.bytes.begin(), read.bytes.end()));
}

fs::path GhostscriptRun::PictureOfPage(const fs::path& work, int page) {
  return work / ("page-" + std::to_string(page) + ".png");
}

bool GhostscriptRun::RenderedCleanly() const {
  return waitStatus_ != -1 && WIFEXITED(waitStatus_) && WEXITSTATUS(waitStatus_) == 0 &&
         messages_.find("Error:") == std::string::npos && messages_.find("ERROR:") == std::string::npos;
}

std::string GhostscriptRun::HowItEnded() const {
  std::string ended;
  if (waitStatus_ != -1 && WIFEXITED(waitStatus_)) {
    ended = "gs ended with status " + std::to_string(WEXITSTATUS(waitStatus_));
  } else if (waitStatus_ != -1 && WIFSIGNALED(waitStatus_)) {
    ended = "gs was ended by signal " + std::to_string(WTERMSIG(waitStatus_)) + " (" + strsignal(WTERMSIG(waitStatus_)) + ")";
  } else {
    ended = "the end of gs could not be awaited";
  }
  return SaidNothing(messages_) ? ended + " and said nothing" : ended + ": " + WhatGhostscriptSaid(messages_);
}

std::optional<int> GhostscriptRun::PagesOutput() const {
  const size_t said = messages_.rfind(kPagesOutputSaid);
  if (said == std::string::npos) return std::nullopt;
  const char* first = messages_.data() + said + kPagesOutputSaid.size();
  const char* last = messages_.data() + messages_.size();
  int pages = 0;
  const auto [end, error] = std::from_chars(first, last, pages);
  if (error != std::errc() || pages < 0 || end == last || *end != '\n') return std::nullopt;
  return pages;
}
