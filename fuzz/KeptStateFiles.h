#pragma once
// The files of a kept machine's state directory, for the targets that run a program's start
// over one: reading and writing a file whole, and the state a save writes for a fresh
// machine.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/spooler/MachineStateFile.h"

namespace fuzz {

// The file's bytes; nothing for a file that cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the file whole, with the folders it lies in.
inline void WriteText(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The state of a fresh machine, as a save writes it.
inline const std::string& FreshMachinesState() {
  static const std::string state = [] {
    SetUpWorld();
    plat::MachineImage image;
    image.registry = plat::RegistryFile::Encode(plat::Current<plat::Registry>());
    const Bytes bytes = plat::MachineStateFile::Encode(image);
    return std::string(bytes.begin(), bytes.end());
  }();
  return state;
}

}  // namespace fuzz
