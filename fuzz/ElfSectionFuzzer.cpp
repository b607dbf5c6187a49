// Arbitrary bytes as a module file: its resource section is looked up and, when found,
// parsed as a compiled resource file. Reads never go past the bytes given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/resources/ElfSectionReader.h"
#include "platform/resources/ModuleResourceSection.h"
#include "platform/resources/ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto readAt = [data, size](uint64_t offset, std::span<uint8_t> into) {
    if (offset > size || into.size() > size - offset) fuzz::Report("a read past the file was asked for");
    if (!into.empty()) std::memcpy(into.data(), data + offset, into.size());
    return true;
  };
  plat::ElfSectionReader::Result section =
      plat::ElfSectionReader::Read(readAt, size, plat::ModuleResourceSection::kSectionName);
  if (section.status != plat::ElfSectionReader::Status::kFound) {
    if (!section.bytes.empty()) fuzz::Report("a failed read handed out bytes");
    return 0;
  }
  std::string fault;
  if (!plat::ResourceFile::Parse(std::move(section.bytes), fault) && fault.empty()) {
    fuzz::Report("a refused resource section gave no reason");
  }
  return 0;
}
