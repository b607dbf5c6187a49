// Feeds arbitrary bytes to modelgen as the description a user gives it, on the path of
// `modelgen --check`: the description read (its includes are the project's shared parts,
// read from resources/models as the models read them), validated and built with the
// module's classes, saved and read back. A description is refused with at least one
// problem or compiled into a data file with none; an exception that leaves the compiler, a
// crash, a stack overflow or an input that takes longer than a few seconds is a finding.
//
// The seeds are the project's model descriptions and the golden ones of modelgen's tests,
// kept as corpus files.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "Diagnostics.h"
#include "FuzzSupport.h"
#include "ModelCompiler.h"

namespace {

// In the folder of the project's models, so that their includes name the shared parts.
constexpr const char* kDescription = Z410_MODEL_DIR "/fuzzed-description.json";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  fuzz::SetUpWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  Diagnostics diagnostics;
  try {
    const std::vector<uint8_t> compiled = ModelCompiler::CompileText(kDescription, bytes, diagnostics);
    if (compiled.empty() && diagnostics.Empty()) fuzz::Report("a description is refused without a problem");
    if (!compiled.empty() && !diagnostics.Empty()) fuzz::Report("a description with problems is compiled");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    fuzz::Report("an exception leaves the compiler");
  }
  return 0;
}
