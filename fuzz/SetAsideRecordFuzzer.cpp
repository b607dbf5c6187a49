// Feeds arbitrary bytes, as the journal a run keeps in a state directory while its start is
// to be undone (machine.set-aside), to the reader a later run reads it with, and then to the
// run itself, over a state directory that holds a machine, what runs make there and the
// user's files.
//
// The reader: a journal read names a former-N folder inside the directory (or none: a new
// machine's start, or one cut short before it named one), entries moved of one name each,
// only with a folder, and entries made of one name each or a folder's and one inside it,
// which never lead out of the directory; the writers write it back as bytes that read as the
// same journal; any other file is no journal.
//
// The run: "@HERE@" in the bytes stands for the directory's device and inode, and the lock's
// note names every run the bytes name (`run RUN`), as a run killed while it held the lock
// leaves it, so that journals tied to the directory are taken. A journal the run does not
// take leaves everything as it was, the journal too. One it takes never removes a file of
// the user's, nor moves one but from a former-N folder back to where it was in the directory.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "KeptStateFiles.h"
#include "ProcessFolder.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/SetAsideRecord.h"

namespace {

namespace fs = std::filesystem;
using fuzz::FreshMachinesState;
using fuzz::ReadText;
using fuzz::WriteText;
using plat::SetAsideRecord;

constexpr std::string_view kHere = "@HERE@";
constexpr std::string_view kTied = "z410 set-aside journal 2\nrun 00112233445566ff\ndirectory @HERE@\n";

void WriteSeeds() {
  for (const std::string& journal : {
           std::string("z410 set-aside journal 1\nfolder former-1\nmove machine.state\nmove files\nmove u%0A1.txt\n"),
           std::string("z410 set-aside journal 1\nfolder former-12\nmove jobs\nmake files\nmake jobs\nmade removed\n"),
           std::string("z410 set-aside journal 1\nfolder former-2\nmove a\nmake b\nmove c"),
           std::string("z410 set-aside jo"), std::string("z410 set-aside journal 1\nfolder former-\n"),
           std::string("z410 set-aside journal 1\nfolder former-1\nmove ../x\n"), std::string("moving into former-1\n"),
           std::string("z410 set-aside journal 1\nmake files\nmake jobs\nmake jobs/a.prn.new-x%0Ay\n"),
           std::string("z410 set-aside journal 1\nmove jobs\n"),
           std::string("z410 set-aside journal 1\nmake jobs/../x\nmake a/b/c\n"),
           std::string("z410 set-aside journal 1\nmake mydir/a.txt\nmake jobs/user-job.prn\nmake files\n"),
           std::string(kTied) + "folder former-1\nmove mine2.txt\nmove files\nmake files\nmake machine.state\n",
           std::string(kTied) + "make files\nmake files/0000000000000001-00000000-00000001\nmake machine.state\n",
           std::string(kTied) + "make jobs\nmake jobs/Office.prn.new-a1B2c3 for Office.prn\nmade removed\n",
           std::string(kTied) + "make jobs/user-job.prn\nmake mydir/a.txt\n",
           std::string(kTied) + "make jobs/user-job.prn for user-job\nmake mydir\n",
           std::string(kTied) + "folder former-1\nmove machine.lock\n",
           std::string("z410 set-aside journal 2\nrun 00112233445566ff\ndirectory 1 2\nmake machine.state\n"),
           std::string("z410 set-aside journal 2\nrun 0011223344556677\n"),
           std::string(kTied) + "make a%20b for c\nmake jobs/a%20b.new-x for a%20b\n",
           std::string(kTied) + "make files\nmake files/0000000000000001-deadbeef-cafebabe\n" +
               "make files/0000000000000001-e8b7be43-00620062\nmake files/0000000000000001-e8b7be43-00620062.new\n"}) {
    fuzz::WriteSeed(fuzz::Bytes(journal.begin(), journal.end()));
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

void Clear(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), error);
}

// The user's files in the directory, by their paths inside it: the run may move those in a
// former-N folder back into the directory, and nothing else.
const std::map<fs::path, std::string>& UsersFiles() {
  static const std::map<fs::path, std::string> files = {
      {"mine.txt", "mine"},          {"mydir/a.txt", "a"},         {"jobs/user-job.prn", "job"},
      {"files/report.txt", "report"}, {"former-1/mine2.txt", "two"}, {"former-1/files/kept.bin", "kept"},
      {"pictures/photo.png", "photo"},
      // Under a name of the store's form whose size is not the file's.
      {"files/0000000000000001-deadbeef-cafebabe", "mine!"}};
  return files;
}

// What runs of this program make there, which a journal tied to the directory may remove.
const std::map<fs::path, std::string>& RunsFiles() {
  static const std::map<fs::path, std::string> files = {
      {"jobs/Office.prn.new-a1B2c3", "temporary"},
      {"files/0000000000000001-e8b7be43-00620062", "a"},
      {"machine.state", FreshMachinesState()}};
  return files;
}

// Every entry below the folder but the lock, with a file's bytes.
std::map<fs::path, std::string> Tree(const fs::path& folder) {
  std::map<fs::path, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path inside = fs::relative(entry.path(), folder);
    if (inside == "machine.lock") continue;
    tree[inside] = entry.is_symlink() ? "link" : entry.is_directory() ? "folder" : ReadText(entry.path());
  }
  return tree;
}

std::string WithTheDirectoryHere(std::string text) {
  struct stat info {};
  if (::stat(Directory().c_str(), &info) != 0) fuzz::Report("the directory cannot be looked at");
  const std::string here = std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
  for (size_t at = text.find(kHere); at != std::string::npos; at = text.find(kHere, at + here.size())) {
    text.replace(at, kHere.size(), here);
  }
  return text;
}

// The lock a run killed while it kept the journals of the runs the text names leaves.
std::string LockNamingTheRuns(const std::string& text) {
  std::string lock = "4242\n";
  for (size_t at = text.find("\nrun "); at != std::string::npos; at = text.find("\nrun ", at + 1)) {
    const size_t end = text.find('\n', at + 1);
    if (end != std::string::npos) lock += "journal " + text.substr(at + 5, end - at - 5) + "\n";
  }
  return lock;
}

void CheckTheReader(const uint8_t* data, size_t size) {
  const fs::path file = SetAsideRecord::File(Directory());
  WriteText(file, std::string_view(reinterpret_cast<const char*>(data), size));
  const SetAsideRecord::Reading reading = SetAsideRecord::Read(Directory());
  const std::optional<SetAsideRecord::Journal> parsed = SetAsideRecord::Parse({data, size}, Directory());
  if ((reading.found == SetAsideRecord::Found::Journal) != parsed.has_value()) {
    fuzz::Report("the file and its bytes read as different journals");
  }
  SetAsideRecord::Remove(Directory());
  if (!parsed) return;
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
  for (const SetAsideRecord::Made& made : journal.made) {
    if (!IsEntryOrEntryInside(made.path) || (!made.target.empty() && (!IsOneEntry(made.target) ||
                                                                      !made.path.has_parent_path()))) {
      fuzz::Report("a journal makes what is not an entry of the directory or of a folder in it");
    }
  }
  if (SetAsideRecord::Parse(SetAsideRecord::Encode(journal), Directory()) != journal) {
    fuzz::Report("a journal read is written back as another");
  }
  if (!journal.tie) return;
  if (SetAsideRecord::Begin(Directory(), *journal.tie, journal.folder) != 0 ||
      SetAsideRecord::AddMoves(Directory(), journal.moved) != 0 ||
      SetAsideRecord::AddMade(Directory(), journal.made) != 0 ||
      (journal.madeRemoved && SetAsideRecord::AddMadeRemoved(Directory()) != 0)) {
    fuzz::Report("a journal read cannot be written again");
  }
  const fuzz::Bytes encoded = SetAsideRecord::Encode(journal);
  if (ReadText(file) != std::string(encoded.begin(), encoded.end())) {
    fuzz::Report("the journal's writers and its encoding differ");
  }
  SetAsideRecord::Remove(Directory());
}

// Where a user's file may be after the run: where it was, or, from a former-N folder, back
// in the directory.
bool IsWhereItMayBe(const fs::path& file, const std::string& bytes) {
  if (ReadText(Directory() / file) == bytes && fs::is_regular_file(Directory() / file)) return true;
  const std::string first = file.begin()->string();
  if (first.rfind("former-", 0) != 0) return false;
  const fs::path back = fs::relative(file, first);
  return fs::is_regular_file(Directory() / back) && ReadText(Directory() / back) == bytes;
}

void CheckTheRun(const uint8_t* data, size_t size) {
  const fs::path& directory = Directory();
  Clear(directory);
  const std::string journal = WithTheDirectoryHere(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& [file, bytes] : UsersFiles()) WriteText(directory / file, bytes);
  for (const auto& [file, bytes] : RunsFiles()) WriteText(directory / file, bytes);
  fs::create_directory(directory / "former-2");
  WriteText(SetAsideRecord::File(directory), journal);
  WriteText(plat::KeptMachine::LockFile(directory), LockNamingTheRuns(journal));
  const std::map<fs::path, std::string> before = Tree(directory);

  fuzz::SetUpWorld();
  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory, plat::KeptMachineStart::LoadOnly);
  plat::World::Reset();
  const bool journalStayed = ReadText(SetAsideRecord::File(directory)) == journal;
  const bool refused = loaded.message.find("is no journal") != std::string::npos;
  if (refused && !journalStayed) fuzz::Report("a journal the run refused was not left as it was");
  if (refused && Tree(directory) != before) fuzz::Report("a journal the run refused changed the directory");
  for (const auto& [file, bytes] : UsersFiles()) {
    if (!IsWhereItMayBe(file, bytes)) fuzz::Report("a journal removed or moved a file of the user's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Clear(Directory());
  CheckTheReader(data, size);
  CheckTheRun(data, size);
  return 0;
}
