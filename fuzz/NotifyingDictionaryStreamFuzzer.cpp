// The keyed event dictionary's restore from a virtual stream (see NotifyingDictionaryFuzz.h).
// The first input byte picks the format (binary, text or endian-tagged), the rest is the
// stream's data.

#include "GraphMutator.h"
#include "NotifyingDictionaryFuzz.h"

namespace {

constexpr fuzz::GraphFormat kStreamFormats[] = {fuzz::GraphFormat::kBinary, fuzz::GraphFormat::kText,
                                                fuzz::GraphFormat::kEndian};

void WriteSeeds() {
  for (uint8_t selector = 0; selector < 3; ++selector) {
    GNotifyingDictionary numbers;
    for (uint32_t key : {2u, fuzz::kPresentKey, 0x80000000u}) {
      if (numbers.Insert(key, new GPersistableLong(static_cast<int32_t>(key))) != 1) fuzz::Report("cannot make a seed");
    }
    fuzz::Bytes seed{selector};
    const fuzz::Bytes saved = fuzz::SavedDictionary(kStreamFormats[selector], numbers);
    seed.insert(seed.end(), saved.begin(), saved.end());
    fuzz::WriteSeed(seed);
    fuzz::DeleteValues(numbers);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(&WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  return fuzz::FuzzDictionaryRestore(kStreamFormats[data[0] % 3], fuzz::Bytes(data + 1, data + size));
}
