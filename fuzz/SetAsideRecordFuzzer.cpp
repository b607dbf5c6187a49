// Feeds arbitrary bytes, as the note a fresh start keeps in a state directory while it sets
// the machine aside (machine.set-aside), to the reader a later run reads it with. A note
// read names a former-N folder inside the directory, one of the two stages, and is written
// back as exactly its own bytes; any other note is no note.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/spooler/SetAsideRecord.h"

namespace {

namespace fs = std::filesystem;
using plat::SetAsideRecord;

void WriteSeeds() {
  for (const char* note : {"moving into former-1\n", "set aside in former-12\n", "set aside in former-\n",
                           "moving into former-1/../x\n", "moving into former-2"}) {
    fuzz::WriteSeed(fuzz::Bytes(note, note + std::string(note).size()));
  }
}

// A state directory of the process's own, made once and removed at its end.
struct StateDirectory {
  StateDirectory() {
    std::string pattern = (fs::temp_directory_path() / "z410-fuzz-set-aside-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fuzz::Report("cannot make a state directory");
    path = pattern;
  }
  ~StateDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

const fs::path& Directory() {
  static const StateDirectory directory;
  return directory.path;
}

fuzz::Bytes ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return fuzz::Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = SetAsideRecord::File(Directory());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::optional<SetAsideRecord::Note> note = SetAsideRecord::Read(Directory());
  if (note) {
    const std::string name = note->folder.filename().string();
    if (note->folder.parent_path() != Directory() || name.rfind("former-", 0) != 0 ||
        name.find_first_not_of("0123456789", 7) != std::string::npos || name.size() == 7) {
      fuzz::Report("a note names no former-N folder of the directory");
    }
    const fuzz::Bytes input(data, data + size);
    if (SetAsideRecord::Write(Directory(), *note) != 0) fuzz::Report("a note read cannot be written back");
    if (ReadAll(file) != input) fuzz::Report("a note read is written back as other bytes");
  }
  SetAsideRecord::Remove(Directory());
  return 0;
}
