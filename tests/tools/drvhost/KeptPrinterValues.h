#pragma once
// What a state directory's kept machine holds for a printer, read in this process: every
// registry value under the printer's key, to compare byte for byte before and after runs.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace drvhosttest {

// By path under the printer's key; each value's type in front of its bytes.
using RegistryValues = std::map<std::u16string, std::vector<uint8_t>>;

// The printer's values in the kept machine of the state directory (the world is reset
// before and after).
RegistryValues PrinterRegistryOf(const std::filesystem::path& state, const std::u16string& printer);
// One line per value removed, changed or added; empty when both hold the same.
std::string Differences(const RegistryValues& before, const RegistryValues& after);

}  // namespace drvhosttest
