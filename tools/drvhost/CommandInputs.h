#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FileArgument.h"

// The files a command line names as the run's inputs (a DEVMODE file, a sheet script),
// each read once, before the machine is touched, by FileArgument::Read. The commands take
// the bytes kept here and never open the path again: standard input, a pipe or a FIFO
// serves as a file does, and a file changed while the run works changes nothing of it.
class CommandInputs {
 public:
  // Reads the input at `path` unless it was read already (a path named twice is read once);
  // one that cannot be read is a HostFailure naming it.
  void Read(const std::string& path, FileArgument::Input input);
  // The bytes read from `path`; std::out_of_range for a path that Read was not given.
  [[nodiscard]] const std::vector<uint8_t>& Bytes(const std::string& path) const;

 private:
  std::map<std::string, std::vector<uint8_t>> bytes_;
};
