// Replays a corpus through a fuzz target without libFuzzer: FuzzReplay <Target> <inputs>...
// hands every file named, and every file of every directory named, sorted by name, to the
// target twice in a row (arguments starting with '-' are libFuzzer's flags, which a target's
// initialisation may add, and are skipped): libFuzzer runs an input many times in one
// process, and some faults show only on a later run, once the first left its state behind
// or objects landed at other addresses. A finding aborts; otherwise the exit code is 0.
// An allocation beyond the fuzz runs' limit is a finding too (under AddressSanitizer).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzTargets.h"

// Under AddressSanitizer, an input that makes its reader ask for more than the fuzz runs
// allow in one allocation ends the replay as a finding, as it ends a fuzz run, rather than
// being served. ASAN_OPTIONS still overrides these.
#define Z410_TEXT(token) #token
#define Z410_NUMBER_TEXT(number) Z410_TEXT(number)
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=" Z410_NUMBER_TEXT(Z410_FUZZ_ALLOCATION_LIMIT_MB) ":allocator_may_return_null=0";
}

namespace {

constexpr int kRunsPerInput = 2;

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& argument) {
  if (!std::filesystem::is_directory(argument)) return {argument};
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(argument)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

const FuzzTarget* FindTarget(const char* name) {
  for (const FuzzTarget& target : FuzzTargets()) {
    if (std::strcmp(target.name, name) == 0) return &target;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzTarget* target = argc > 1 ? FindTarget(argv[1]) : nullptr;
  if (target == nullptr) {
    std::fprintf(stderr, "usage: FuzzReplay <Target> <input or folder>...; targets:\n");
    for (const FuzzTarget& known : FuzzTargets()) std::fprintf(stderr, "  %s\n", known.name);
    return 2;
  }
  if (target->initialize != nullptr) target->initialize(&argc, &argv);
  size_t replayed = 0;
  for (int i = 2; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    for (const std::filesystem::path& input : InputsOf(argv[i])) {
      std::ifstream in(input, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 1;
      }
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::fprintf(stderr, "%s\n", input.c_str());
      for (int run = 0; run < kRunsPerInput; ++run) target->testOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("%zu inputs replayed\n", replayed);
  return replayed == 0 ? 1 : 0;
}
