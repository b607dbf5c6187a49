/*
 * Turns the command line into a StressOptions, refusing it at the first argument that does not
 * fit, and answers from the collected names which scenarios a run takes in.
 */
#include "StressOptions.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>

#include "Scenarios.h"

namespace stress {
namespace {

constexpr int kMaximumCountOption = 1000000;

// The whole text must be the number: from_chars stops at the first character that is no digit, so
// "20x" yields 20 with `at` short of `end` and is refused. An empty text, a leading blank or plus
// sign and a value too large for int are refused as well.
std::optional<int> PositiveNumber(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  auto [at, error] = std::from_chars(text, end, value);
  if (error != std::errc() || at != end || value <= 0 || value > kMaximumCountOption) return std::nullopt;
  return value;
}

bool IsScenario(const std::string& name) {
  return std::any_of(std::begin(kScenarios), std::end(kScenarios),
                     [&](const Scenario& scenario) { return name == scenario.name; });
}

}  // namespace

bool StressOptions::Selects(const std::string& name) const {
  return scenarios.empty() || std::find(scenarios.begin(), scenarios.end(), name) != scenarios.end();
}

std::optional<StressOptions> StressOptions::Parse(int argc, char** argv) {
  StressOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Options come in pairs, so an option that stands last has no value, whatever its name.
    if (i + 1 >= argc) {
      std::cerr << "stress: " << option << " needs a value\n";
      return std::nullopt;
    }
    const char* value = argv[++i];
    if (option == "--iterations" || option == "--threads") {
      std::optional<int> number = PositiveNumber(value);
      if (!number) {
        std::cerr << "stress: " << option << " takes a number from 1 to " << kMaximumCountOption << "\n";
        return std::nullopt;
      }
      (option == "--iterations" ? options.iterations : options.threads) = *number;
    } else if (option == "--scenario" && IsScenario(value)) {
      // Names add up over repeated options, while a repeated count replaces the earlier one. A
      // name given twice does no harm, since Selects only looks for its presence.
      options.scenarios.emplace_back(value);
    } else {
      std::cerr << "stress: unknown option or scenario: " << option << " " << value << "\n";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace stress
