#pragma once
// What an outside library does with an input (zlib and libpng are not built with coverage,
// so the fuzzer cannot see into them), made visible to the fuzzer: every distinct feature a
// target reaches counts as coverage through libFuzzer's extra counters, so inputs that bring
// the library into a new state are kept. A replay only counts them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzz {

inline constexpr size_t kFeatureCount = size_t{1} << 14;
__attribute__((section("__libfuzzer_extra_counters"))) inline uint8_t featureCounters[kFeatureCount];

// One feature made of small parts (an answer, a message, a size class, ...).
inline void Reach(std::initializer_list<uint32_t> parts) {
  uint32_t feature = 2166136261u;
  for (uint32_t part : parts) feature = (feature ^ part) * 16777619u;
  ++featureCounters[feature % kFeatureCount];
}

// A text as a feature part (a library's message), 0 for none.
inline uint32_t TextPart(const char* text) {
  uint32_t hash = 0;
  for (; text != nullptr && *text != '\0'; ++text) hash = hash * 31 + static_cast<uint8_t>(*text);
  return hash;
}

// A size as a feature part: the number of its significant bits.
inline uint32_t SizeClass(size_t size) {
  uint32_t bits = 0;
  for (; size != 0; size >>= 1) ++bits;
  return bits;
}

}  // namespace fuzz
