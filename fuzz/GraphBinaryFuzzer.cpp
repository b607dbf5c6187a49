// Object-graph restore from the binary stream format (see GraphRestoreFuzz.h).

#include "GraphMutator.h"
#include "GraphRestoreFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] { fuzz::WriteGraphSeeds(fuzz::GraphFormat::kBinary); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzGraphRestore(fuzz::GraphFormat::kBinary, data, size);
}
