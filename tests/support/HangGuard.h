#pragma once
// The one limit every wait of the tests is bounded by: a wait for something that must come
// (a line on a stream, a file, a process's end) that has not come within it has hung. It
// is far longer than any such wait takes on a loaded machine, so that no result depends on
// the machine's speed; a machine slower still multiplies it by the whole number in
// Z410_TEST_HANG_SCALE (1 to 100; unset is 1). tests/HangGuard.cmake gives CTest's timeouts
// by the same rule. Header only: the fuzz targets' replay uses it without the test support
// library.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

inline constexpr std::chrono::minutes kHangGuardUnscaled{10};
inline constexpr const char* kHangScaleVariable = "Z410_TEST_HANG_SCALE";
inline constexpr int kMostHangScale = 100;

// The factor a value of Z410_TEST_HANG_SCALE gives (null: the variable is unset), or,
// with factor 0, the problem with it.
struct HangScale {
  int factor = 0;
  std::string problem;
};

[[nodiscard]] inline HangScale ReadHangScale(const char* value) {
  if (value == nullptr) return {1, ""};
  const std::string text = value;
  // Decimal digits alone, with no leading zero: the rule CMake's side reads it by too.
  const bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos &&
                      text[0] != '0';
  if (digits && std::stoi(text) <= kMostHangScale) return {std::stoi(text), ""};
  return {0, std::string(kHangScaleVariable) + "=\"" + text + "\" is not a whole number from 1 to " +
                 std::to_string(kMostHangScale) + ": it multiplies the tests' hang guard of " +
                 std::to_string(kHangGuardUnscaled.count()) + " minutes"};
}

// The hang guard of this run. A bad Z410_TEST_HANG_SCALE ends the program at once with its
// problem on standard error and a failure: no wait may run on a guard nobody asked for.
[[nodiscard]] inline std::chrono::minutes HangGuard() {
  static const std::chrono::minutes guard = [] {
    const HangScale scale = ReadHangScale(std::getenv(kHangScaleVariable));
    if (scale.factor == 0) {
      std::fprintf(stderr, "%s\n", scale.problem.c_str());
      std::fflush(stderr);
      std::_Exit(EXIT_FAILURE);
    }
    return kHangGuardUnscaled * scale.factor;
  }();
  return guard;
}

// "10 minutes": the guard as a message says it.
[[nodiscard]] inline std::string HangGuardText() { return std::to_string(HangGuard().count()) + " minutes"; }

}  // namespace test
