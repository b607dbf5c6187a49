#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace plat::test {

// The SHA-256 digest of the bytes as 64 lower-case hex digits: fixtures pin whole file
// images by it.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace plat::test
