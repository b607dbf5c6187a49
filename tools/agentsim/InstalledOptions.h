#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace agentsim {

// One paper-handling device as the printer reports it.
struct ReportedDevice {
  std::string model;
  // The device's configuration bytes.
  std::vector<uint8_t> memory;
  // The models of the options fitted to it, reported as options 1, 2, ...
  std::vector<std::string> optionModels;
};

// What a simulated printer has installed, as its network registry agent reports it. A
// field left empty is a question the printer does not answer: its placeholder stays.
// Numbered families are keyed by the index the driver asks with.
struct InstalledOptions {
  std::optional<std::string> modelName;
  std::optional<uint32_t> availableMemoryBytes;
  std::optional<uint32_t> memoryKilobytes;
  bool duplexUnit = false;
  std::optional<uint32_t> mopierMode;
  // Storage media type by disk index (3: a hard disk).
  std::map<int32_t, uint32_t> diskMedia;
  std::optional<uint32_t> heldJobEnable;
  std::optional<std::string> scannerState;
  std::map<int32_t, uint32_t> inputCapacities;
  std::map<int32_t, std::string> inputModels;
  std::map<int32_t, std::string> outputBinNames;
  std::map<int32_t, ReportedDevice> devices;
  std::map<int32_t, std::string> mediaNames;
  // Bit n - 1 set when media name n is valid.
  std::optional<uint32_t> mediaNamesMask;
};

}  // namespace agentsim
