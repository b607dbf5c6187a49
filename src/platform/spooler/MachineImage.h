#pragma once

#include <cstdint>
#include <vector>

#include "platform/spooler/SandboxFiles.h"
#include "platform/spooler/SpoolerContents.h"

namespace plat {

// Everything a kept machine holds: the registry (in RegistryFile's layout), the spooler's
// contents and the sandbox's files.
struct MachineImage {
  std::vector<uint8_t> registry;
  SpoolerContents spooler;
  std::vector<SandboxEntry> files;
};

}  // namespace plat
