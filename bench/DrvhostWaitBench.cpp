// The driver host's two longest runs, timed from outside as a user meets them: the main
// job (drvhost with no command, on a fresh machine) and the install of one printer. Each
// run's wall time is set against the CPU time its process used. The machine's own waits
// (a thread's sleep, a timed wait for a semaphore) skip their time when nothing on the
// machine can end them sooner, so a run spends its wall time computing: the goal is a
// wall time within 1.5 times the CPU time plus half a second. A run that misses the goal
// is reported as an error, naming both times.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kWallPerCpu = 1.5;
constexpr double kWallAllowance = 0.5;  // seconds: the process's start and the disk

struct RunTimes {
  bool succeeded = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// Runs drvhost with `arguments` to its end, its output dropped.
RunTimes RunDrvhost(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(DRVHOST_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  RunTimes times;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int started = posix_spawn(&child, DRVHOST_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return times;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return times;
  times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  times.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return times;
}

// Times one kind of run, each iteration on a state folder of its own.
void TimeRuns(benchmark::State& state, const std::vector<std::string>& command) {
  const fs::path work = fs::temp_directory_path() / ("z410-wait-bench-" + std::to_string(getpid()));
  double wall = 0;
  double cpu = 0;
  int runs = 0;
  for (auto _ : state) {
    fs::remove_all(work);
    std::vector<std::string> arguments{"--state", work.string()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const RunTimes times = RunDrvhost(arguments);
    if (!times.succeeded) {
      state.SkipWithError("drvhost failed");
      break;
    }
    state.SetIterationTime(times.wallSeconds);
    wall += times.wallSeconds;
    cpu += times.cpuSeconds;
    ++runs;
  }
  fs::remove_all(work);
  if (runs == 0) return;
  wall /= runs;
  cpu /= runs;
  state.counters["wall_s"] = wall;
  state.counters["cpu_s"] = cpu;
  state.counters["wall_per_cpu"] = wall / cpu;
  if (wall > kWallPerCpu * cpu + kWallAllowance) {
    const std::string why = "wall time " + std::to_string(wall) + " s is beyond 1.5 x the CPU time " +
                            std::to_string(cpu) + " s + 0.5 s: the machine's waits passed in real time";
    state.SkipWithError(why.c_str());
  }
}

void BM_MainJob(benchmark::State& state) { TimeRuns(state, {}); }
void BM_Install(benchmark::State& state) { TimeRuns(state, {"install", "--model", "z410", "--name", "Office"}); }

BENCHMARK(BM_MainJob)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_Install)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace
