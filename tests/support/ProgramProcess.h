#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// A program the test runs as a process, as a shell starts it: by posix_spawn, which answers
// once the program runs (a signal sent at once reaches the program itself, at its very
// start); standard input from the null device, output and errors into files; SIGINT,
// SIGTERM, SIGHUP and SIGPIPE unblocked with their default action, whatever the test
// program has them as, or ignored where the test asks, as nohup or trap '' leave them (the
// program is then started through the shell, which ignores them for it). A process still
// running when the object goes is killed. Standard error may go into a descriptor of the
// test's instead (a pipe it reads as the program writes: WatchedProgram). A wait for its end
// is bounded by the hang guard: a process still running then is killed and the test fails,
// saying so with what the process printed.
class ProgramProcess {
 public:
  struct Start {
    std::vector<std::string> words{};        // the program (found on the path) and its arguments
    std::filesystem::path out{};             // its standard output
    std::filesystem::path errors{};          // its standard error
    std::vector<std::string> environment{};  // NAME=value, in place of the test's own NAME
    std::vector<int> ignored{};              // signals it starts with ignored
    int errorsInto = -1;                     // when not -1, standard error goes here, not to `errors`
  };

  explicit ProgramProcess(const Start& start);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // The process; -1 when it could not be started.
  pid_t Pid() const { return pid_; }
  // Waits for the end of the process and answers its wait status (-1 when it never started).
  int Wait();
  // The program's words, as a message names the run.
  std::string Named() const;

 private:
  std::vector<std::string> words_;
  std::vector<std::filesystem::path> printed_;  // its standard output and error files
  pid_t pid_ = -1;
  int status_ = -1;
  bool ended_ = false;
};

}  // namespace test
