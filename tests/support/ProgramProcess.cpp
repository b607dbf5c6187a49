/*
 * Starts a program with posix_spawnp, its arguments, environment, files and signal state built
 * from a Start, and later collects its end. The constructor leaves pid_ at -1 when the start
 * fails, which Wait and the destructor both check. ended_ keeps them from waiting for or killing a
 * process already collected, whose id the system may have given to another.
 */
#include "support/ProgramProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "support/Waits.h"

namespace test {

namespace {

constexpr int kSignalsByDefault[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The words that start the program: through the shell, which ignores the signals asked for
// and then becomes the program, when some are to be ignored.
std::vector<std::string> WordsToSpawn(const ProgramProcess::Start& start) {
  if (start.ignored.empty()) return start.words;
  std::string traps = "trap ''";
  for (const int signal : start.ignored) traps += " " + std::to_string(signal);
  // With signals 1 and 15 ignored and the words "prog a", the shell runs: trap '' 1 15; exec "$@".
  // The extra "sh" becomes $0, so "$@" is exactly prog and a, and no argument is parsed as shell
  // text. Ignored signals stay ignored across exec, which also keeps the process id, so pid_ is
  // the program's own.
  std::vector<std::string> words{"/bin/sh", "-c", traps + "; exec \"$@\"", "sh"};
  words.insert(words.end(), start.words.begin(), start.words.end());
  return words;
}

std::string NameOf(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }

// The test's environment with the assignments in place of its own values of those names.
std::vector<std::string> EnvironmentOf(const ProgramProcess::Start& start) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = NameOf(*entry);
    const bool replaced = std::any_of(start.environment.begin(), start.environment.end(),
                                      [&](const std::string& assignment) { return NameOf(assignment) == name; });
    // An inherited entry of the same name is dropped, not left in front, since a lookup usually
    // takes the first match.
    if (!replaced) environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  return environment;
}

// The pointers lead into the strings of `texts`, which must therefore outlive them unchanged; the
// closing null marks the end of the array for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramProcess::ProgramProcess(const Start& start) : words_(start.words), printed_{start.out} {
  // When errors go into a descriptor there is no error file for Wait to pass on.
  if (start.errorsInto < 0) printed_.push_back(start.errors);
  std::vector<std::string> words = WordsToSpawn(start);
  std::vector<std::string> environment = EnvironmentOf(start);
  std::vector<char*> argv = Pointers(words);
  std::vector<char*> envp = Pointers(environment);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, start.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (start.errorsInto >= 0) {
    posix_spawn_file_actions_adddup2(&files, start.errorsInto, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, start.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask are inherited by a new process, so both are reset here.
  // The shell's trap runs after this, so the signals in start.ignored still end up ignored.
  sigset_t byDefault;
  sigemptyset(&byDefault);
  for (const int signal : kSignalsByDefault) sigaddset(&byDefault, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &byDefault);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The two sets take effect only with these flags.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (posix_spawnp(&pid_, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ < 0 || ended_) return;
  // Killed first, so that the Wait below collects the process without sitting out its run.
  kill(pid_, SIGKILL);
  static_cast<void>(Wait());
}

int ProgramProcess::Wait() {
  // A repeated call answers the stored status; for a process that never started that is still the
  // initial -1.
  if (pid_ < 0 || ended_) return status_;
  status_ = WaitForEnd(pid_, Named(), printed_);
  ended_ = true;
  return status_;
}

std::string ProgramProcess::Named() const {
  std::string named;
  for (const std::string& word : words_) named += (named.empty() ? "" : " ") + word;
  return named;
}

}  // namespace test
