/*
 * Fetches the resource section of a module file and parses it, turning the ELF reader's status
 * into an outcome. A module without the section is kNone, which is distinct from a file that is
 * not a module.
 */
#include "platform/resources/ModuleResourceSection.h"

#include "platform/resources/ElfSectionReader.h"

namespace plat {

ModuleResourceSection::Result ModuleResourceSection::Load(const std::filesystem::path& file) {
  ElfSectionReader::Result section = ElfSectionReader::ReadFile(file, kSectionName);
  switch (section.status) {
    case ElfSectionReader::Status::kMissing: return {Outcome::kNone, nullptr, {}};
    case ElfSectionReader::Status::kNotElf: return {Outcome::kNotModule, nullptr, {}};
    case ElfSectionReader::Status::kDamaged:
      return {Outcome::kDamaged, nullptr, "the module's section headers are damaged"};
    case ElfSectionReader::Status::kUnreadable: return {Outcome::kUnreadable, nullptr, {}};
    case ElfSectionReader::Status::kFound: break;
  }
  Result result{Outcome::kLoaded, nullptr, {}};
  // Parse takes over the bytes and, when it answers null, has put the reason in result.fault.
  result.resources = ResourceFile::Parse(std::move(section.bytes), result.fault);
  if (!result.resources) result.outcome = Outcome::kDamaged;
  return result;
}

}  // namespace plat
