// Host processes of Z410UI.DLL (the program stresshost, built beside this one) started
// from every thread at once. A host that ends right after starting a document, while the
// module's keep-alive worker runs in it, must end cleanly every time: the machine stops its
// threads before the module's objects and the module go. A host that opens the document
// sheet calls the module's own extension-UI exports through their pointers. A sanitizer's
// finding in a host (a race at its end, a call through a pointer of another function type)
// ends it with a status other than 0, and the scenario reports it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Scenarios.h"
#include "support/HangGuard.h"

extern char** environ;

namespace stress {
namespace {

// Host runs per thread: one for every fifty iterations, at least one and at most four, as
// each is a process of its own.
int HostRounds(const StressRun& run) { return std::clamp(run.Iterations() / 50, 1, 4); }

std::string HostProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "stresshost").string();
}

// The host's exit status, or a text saying how it did not exit.
std::string RunHost(const std::string& program, const char* part) {
  std::string programArgument = program;
  std::string partArgument = part;
  char* arguments[] = {programArgument.data(), partArgument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return "not started";
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "not waited for";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "hung: ended by its alarm after " + ::test::HangGuardText();
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

void HostStress(StressRun& run) {
  const std::string program = HostProgram();
  if (!run.Check(::access(program.c_str(), X_OK) == 0, "the host program " + program + " is missing")) return;
  run.OnAllThreads([&](int thread) {
    for (int round = 0; round < HostRounds(run); ++round) {
      const std::string ended = RunHost(program, "start-document-and-exit");
      run.Check(ended == "exit status 0", "a host ending right after starting a document: " + ended);
      if ((thread + round) % 2 != 0) continue;
      const std::string sheet = RunHost(program, "open-sheet");
      run.Check(sheet == "exit status 0", "a host opening the document sheet: " + sheet);
    }
  });
}

}  // namespace stress
