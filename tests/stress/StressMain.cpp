// Runs the stress scenarios first one after another, each on every thread at once, then
// all of them together, so that the areas also meet each other (a restore creating
// objects through the class factory while other threads register classes, for example).
// Exits non-zero when any check failed; built under ThreadSanitizer it also shows races.

#include <chrono>
#include <iostream>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "Scenarios.h"
#include "StressOptions.h"
#include "driver/GOSFactory.h"
#include "platform/system/World.h"
#include "printside/PrintOSFactory.h"

namespace {

constexpr char kUsage[] =
    "usage: stress [--iterations N] [--threads N] [--scenario NAME]...\n"
    "scenarios: strings factory serials graph ondisk registry handles modules spooler documents\n"
    "           pagespool pcl5fonts hosts printjobs waits\n";

using Clock = std::chrono::steady_clock;

// Prints the outcome of one scenario's run; answers whether it passed.
bool Report(const std::string& name, const stress::StressRun& run, Clock::duration elapsed) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  if (run.FailureCount() == 0) {
    std::cout << "stress " << name << ": ok (" << ms << " ms)" << std::endl;
    return true;
  }
  std::cout << "stress " << name << ": FAILED, " << run.FailureCount() << " failed checks" << std::endl;
  for (const std::string& failure : run.ReportedFailures()) std::cout << "  " << failure << "\n";
  return false;
}

std::vector<const stress::Scenario*> Selected(const stress::StressOptions& options) {
  std::vector<const stress::Scenario*> selected;
  for (const stress::Scenario& scenario : stress::kScenarios) {
    if (options.Selects(scenario.name)) selected.push_back(&scenario);
  }
  return selected;
}

// Answers the number of scenarios that failed.
int RunAlone(const std::vector<const stress::Scenario*>& scenarios, const stress::StressOptions& options) {
  int failed = 0;
  for (const stress::Scenario* scenario : scenarios) {
    stress::StressRun run(options.threads, options.iterations);
    const Clock::time_point start = Clock::now();
    scenario->run(run);
    if (!Report(scenario->name, run, Clock::now() - start)) ++failed;
  }
  return failed;
}

int RunTogether(const std::vector<const stress::Scenario*>& scenarios, const stress::StressOptions& options) {
  std::list<stress::StressRun> runs;
  std::vector<std::thread> drivers;
  const Clock::time_point start = Clock::now();
  for (const stress::Scenario* scenario : scenarios) {
    stress::StressRun& run = runs.emplace_back(options.threads, options.iterations);
    drivers.emplace_back([scenario, &run] { scenario->run(run); });
  }
  for (std::thread& driver : drivers) driver.join();
  const Clock::duration elapsed = Clock::now() - start;
  int failed = 0;
  auto run = runs.begin();
  for (const stress::Scenario* scenario : scenarios) {
    if (!Report(std::string(scenario->name) + " (together)", *run++, elapsed)) ++failed;
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<stress::StressOptions> options = stress::StressOptions::Parse(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  std::cout << "stress: " << options->threads << " threads, " << options->iterations << " iterations" << std::endl;
  const std::vector<const stress::Scenario*> scenarios = Selected(*options);
  // Alone, a scenario installs the driver services it needs, if any (the print jobs' sessions
  // make and take down the print side's as jobs come and go). Together, the services are the
  // print side's, as in a spooler that renders jobs while documents start on other threads:
  // every scenario uses them, and none installs or removes services under another.
  int failed = RunAlone(scenarios, *options);
  GOSFactory::Install(std::make_unique<printside::PrintOSFactory>());
  failed += RunTogether(scenarios, *options);
  GOSFactory::Install(nullptr);
  // Removes the simulated machine's files.
  plat::World::Reset();
  if (failed == 0) {
    std::cout << "stress: every scenario passed" << std::endl;
  } else {
    std::cout << "stress: " << failed << " scenario run(s) failed" << std::endl;
  }
  return failed == 0 ? 0 : 1;
}
