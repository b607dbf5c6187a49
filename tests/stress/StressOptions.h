#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stress {

// The command line of the stress program:
//   stress [--iterations N] [--threads N] [--scenario NAME]...
// Every scenario runs when none is named.
struct StressOptions {
  static constexpr int kDefaultIterations = 200;
  static constexpr int kDefaultThreads = 8;

  int iterations = kDefaultIterations;
  int threads = kDefaultThreads;
  std::vector<std::string> scenarios;

  bool Selects(const std::string& name) const;

  // Null (with a message on stderr) for an unknown option, a missing or bad number, or
  // an unknown scenario.
  static std::optional<StressOptions> Parse(int argc, char** argv);
};

}  // namespace stress
