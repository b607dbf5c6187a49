// The keyed event dictionary's restore from a binary file (see NotifyingDictionaryFuzz.h).

#include "GraphMutator.h"
#include "NotifyingDictionaryFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] { fuzz::WriteDictionarySeeds(fuzz::GraphFormat::kFile); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzDictionaryRestore(fuzz::GraphFormat::kFile, fuzz::Bytes(data, data + size));
}
