#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/resources/ResourceId.h"

namespace plat {

// One resource of a resource file: its header fields and its data.
struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  LANGID language = 0;
  WORD memoryFlags = 0;
  DWORD dataVersion = 0;
  DWORD version = 0;
  DWORD characteristics = 0;
  std::span<const uint8_t> data;
};

// The resources of a module in the 32-bit resource file format that resource compilers
// write: a run of records, each a header (data size, header size, type and name as a
// number or a NUL-terminated UTF-16 text, DWORD-aligned, then data version, memory
// flags, language, version and characteristics) followed by its data, every record
// starting on a DWORD boundary. The first record is an empty one that marks the format.
// Every size is checked against the bytes present; a damaged file is refused whole.
class ResourceFile {
 public:
  // The parsed file, or null with `fault` saying what is wrong.
  [[nodiscard]] static std::shared_ptr<const ResourceFile> Parse(std::vector<uint8_t> bytes,
                                                                 std::string& fault);

  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  const std::vector<ResourceEntry>& Entries() const { return entries_; }
  bool HasType(const ResourceId& type) const;
  // The resource of that type and name in the language that suits `preferred` best:
  // that language, else language-neutral, else the same primary language, else US
  // English, else the first one stored. Null when there is none of that type and name.
  const ResourceEntry* Find(const ResourceId& type, const ResourceId& name, LANGID preferred) const;
  // The entry whose address `handle` holds; null when it is not one of this file's.
  const ResourceEntry* EntryAt(const void* handle) const;

 private:
  explicit ResourceFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] bool ReadRecords(std::string& fault);

  std::vector<uint8_t> bytes_;
  std::vector<ResourceEntry> entries_;
};

}  // namespace plat
