// The entry point of every fuzz program: libFuzzer's driver, with a limit on what one
// allocation may ask for unless the command line gives one. A reader asks for memory in
// proportion to the data it was given, so an input that makes it ask for more than
// Z410_FUZZ_ALLOCATION_LIMIT_MB in one allocation is a finding, as the corpus replay
// (FuzzReplay) makes it too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*testOneInput)(const uint8_t* data, size_t size));

int main(int argc, char** argv) {
  fuzz::DefaultFlag(&argc, &argv, "-malloc_limit_mb=" + std::to_string(Z410_FUZZ_ALLOCATION_LIMIT_MB));
  return LLVMFuzzerRunDriver(&argc, &argv, &LLVMFuzzerTestOneInput);
}
