// Feeds arbitrary bytes, as the journal a run keeps in a state directory while its start is
// to be undone (machine.set-aside), to the reader a later run reads it with. A journal read
// names a former-N folder inside the directory (or none: a new machine's start, or one cut
// short before it named one), entries moved of one name each, only with a folder, and
// entries made of one name each or a folder's and one inside it, which never lead out of the
// directory; the writers write it back as bytes that read as the same journal; any other
// file is no journal.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "ProcessFolder.h"
#include "platform/spooler/SetAsideRecord.h"

namespace {

namespace fs = std::filesystem;
using plat::SetAsideRecord;

void WriteSeeds() {
  for (const char* journal :
       {"z410 set-aside journal 1\nfolder former-1\nmove machine.state\nmove files\nmove u%0A1.txt\n",
        "z410 set-aside journal 1\nfolder former-12\nmove jobs\nmake files\nmake jobs\nmade removed\n",
        "z410 set-aside journal 1\nfolder former-2\nmove a\nmake b\nmove c", "z410 set-aside jo",
        "z410 set-aside journal 1\nfolder former-\n", "z410 set-aside journal 1\nfolder former-1\nmove ../x\n",
        "moving into former-1\n", "z410 set-aside journal 1\nmake files\nmake jobs\nmake jobs/a.prn.new-x%0Ay\n",
        "z410 set-aside journal 1\nmove jobs\n", "z410 set-aside journal 1\nmake jobs/../x\nmake a/b/c\n"}) {
    fuzz::WriteSeed(fuzz::Bytes(journal, journal + std::string(journal).size()));
  }
}

bool IsOneEntry(const fs::path& name) {
  const std::string text = name.string();
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

// One entry, or a folder and one entry inside it.
bool IsEntryOrEntryInside(const fs::path& path) {
  return IsOneEntry(path) || (IsOneEntry(path.parent_path()) && IsOneEntry(path.filename()));
}

const fs::path& Directory() {
  static const fuzz::ProcessFolder folder("z410-fuzz-set-aside-");
  return folder.Path();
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
  const SetAsideRecord::Reading reading = SetAsideRecord::Read(Directory());
  const std::optional<SetAsideRecord::Journal> parsed = SetAsideRecord::Parse({data, size}, Directory());
  if ((reading.found == SetAsideRecord::Found::Journal) != parsed.has_value()) {
    fuzz::Report("the file and its bytes read as different journals");
  }
  SetAsideRecord::Remove(Directory());
  if (!parsed) return 0;
  const SetAsideRecord::Journal& journal = *parsed;
  if (reading.journal != journal) fuzz::Report("the file and its bytes read as different journals");
  const std::string name = journal.folder.filename().string();
  if (!journal.folder.empty() &&
      (journal.folder.parent_path() != Directory() || name.rfind("former-", 0) != 0 ||
       name.find_first_not_of("0123456789", 7) != std::string::npos || name.size() == 7)) {
    fuzz::Report("a journal names no former-N folder of the directory");
  }
  if (journal.folder.empty() && !journal.moved.empty()) fuzz::Report("a journal moves entries into no folder");
  for (const fs::path& entry : journal.moved) {
    if (!IsOneEntry(entry)) fuzz::Report("a journal moves what is not one entry of the directory");
  }
  for (const fs::path& entry : journal.made) {
    if (!IsEntryOrEntryInside(entry)) fuzz::Report("a journal makes what is not an entry of the directory or of a folder in it");
  }
  if (SetAsideRecord::Parse(SetAsideRecord::Encode(journal), Directory()) != journal) {
    fuzz::Report("a journal read is written back as another");
  }
  if (SetAsideRecord::Begin(Directory(), journal.folder) != 0 ||
      SetAsideRecord::AddMoves(Directory(), journal.moved) != 0 ||
      SetAsideRecord::AddMade(Directory(), journal.made) != 0 ||
      (journal.madeRemoved && SetAsideRecord::AddMadeRemoved(Directory()) != 0)) {
    fuzz::Report("a journal read cannot be written again");
  }
  if (ReadAll(file) != SetAsideRecord::Encode(journal)) fuzz::Report("the journal's writers and its encoding differ");
  SetAsideRecord::Remove(Directory());
  return 0;
}
