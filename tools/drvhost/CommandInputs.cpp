/*
 * Keeps each input's bytes under the exact text of its path, filled by Read and looked up by
 * Bytes.
 */
#include "CommandInputs.h"

void CommandInputs::Read(const std::string& path, FileArgument::Input input) {
  if (!bytes_.contains(path)) bytes_.emplace(path, FileArgument::Read(path, input));
}

const std::vector<uint8_t>& CommandInputs::Bytes(const std::string& path) const { return bytes_.at(path); }
