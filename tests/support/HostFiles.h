#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// A host file's whole contents, read in one block (a kept machine's state is many
// megabytes); empty when the file cannot be read.
[[nodiscard]] std::string ReadHostFileText(const std::filesystem::path& path);
[[nodiscard]] std::vector<uint8_t> ReadHostFileBytes(const std::filesystem::path& path);

}  // namespace test
