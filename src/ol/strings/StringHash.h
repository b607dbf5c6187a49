#pragma once
// The step both string families build their hashes of: the hash so far rotated left by
// five bits, xor the next value.

#include <bit>
#include <cstdint>

namespace ol::string_hash {

inline uint32_t Fold(uint32_t hash, uint32_t value) { return std::rotl(hash, 5) ^ value; }

}  // namespace ol::string_hash
