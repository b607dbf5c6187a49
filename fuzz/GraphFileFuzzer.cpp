// Object-graph restore from a binary file, magic first, as the driver data file is read
// (see GraphRestoreFuzz.h).

#include "GraphMutator.h"
#include "GraphRestoreFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] { fuzz::WriteGraphSeeds(fuzz::GraphFormat::kFile); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzGraphRestore(fuzz::GraphFormat::kFile, data, size);
}
