// Arbitrary bytes as a compiled resource file. A damaged file is refused with a reason;
// a file that parses hands out only entries whose data lies inside the bytes given, and
// every entry is found again by its type, name and language.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/resources/ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault;
  std::vector<uint8_t> bytes(data, data + size);
  const auto file = plat::ResourceFile::Parse(bytes, fault);
  if (!file) {
    if (fault.empty()) fuzz::Report("a refused resource file gave no reason");
    return 0;
  }
  unsigned sum = 0;
  for (const plat::ResourceEntry& entry : file->Entries()) {
    for (uint8_t byte : entry.data) sum += byte;
    const plat::ResourceEntry* found = file->Find(entry.type, entry.name, entry.language);
    if (found == nullptr || found->language != entry.language) fuzz::Report("an entry is not found again");
    if (file->EntryAt(found) != found) fuzz::Report("a found entry is not recognised as the file's");
  }
  // Every data byte was read, so a span past the input shows under the sanitizers.
  static volatile unsigned sink;
  sink = sum;
  (void)sink;
  return 0;
}
