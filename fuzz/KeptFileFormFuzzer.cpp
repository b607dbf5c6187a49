// Feeds arbitrary bytes, as an output a user names that is another name (a hard link) of a
// file, to the check that tells by what the file holds whether it may be a file of a machine
// kept elsewhere (HostFileRefusal::OfAnotherNameOfAMachinesFile). A file with one name is
// never refused; with two, every state the state's reader takes and every journal the
// journal's reader takes (whole lines) is refused, and every refusal says how many names the
// file has and that nothing is written; the check reads the file and changes nothing of it.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "KeptStateFiles.h"
#include "ProcessFolder.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/spooler/KeptMachine.h"
#include "platform/spooler/MachineStateFile.h"
#include "platform/spooler/SetAsideRecord.h"

namespace {

namespace fs = std::filesystem;
using fuzz::FreshMachinesState;
using fuzz::ReadText;
using fuzz::WriteText;

fuzz::Bytes BytesOf(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

void WriteSeeds() {
  const std::string state = FreshMachinesState();
  const fuzz::Bytes stateBytes = BytesOf(state);
  fuzz::WriteSeed(stateBytes);
  fuzz::WriteSeed(fuzz::Bytes(stateBytes.begin(), stateBytes.begin() + plat::MachineStateFile::kHeaderSize));
  fuzz::WriteSeed(plat::KeptMachine::FreshMarkOf(stateBytes));
  plat::SetAsideRecord::Journal journal;
  journal.tie = plat::SetAsideRecord::Tie{"00112233445566ff", 2049, 131};
  journal.folder = "former-1";
  journal.moved = {"machine.state", "files"};
  journal.made = {{"files"}, {"jobs"}, {"jobs/Office.prn.new-a1B2c3", "Office.prn"}};
  fuzz::WriteSeed(plat::SetAsideRecord::Encode(journal));
  for (const char* text : {"4242\n", "4242\njournal 00112233445566ff\nmaking machine.state.new-a1B2c3\n",
                           "z410 set-aside journal 1\nfolder former-1\nmove machine.state\n", "", "an earlier data file\n",
                           "4242 is a number\n", "fresh start's machine.state: "}) {
    fuzz::WriteSeed(BytesOf(text));
  }
}

const fs::path& Folder() {
  static const fuzz::ProcessFolder folder("z410-fuzz-kept-file-form-");
  return folder.Path();
}

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / "file";
  const fs::path output = Folder() / "another-name";
  std::error_code error;
  fs::remove(file, error);
  fs::remove(output, error);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteText(file, bytes);
  if (!plat::HostFileRefusal::OfAnotherNameOfAMachinesFile(file).empty()) fuzz::Report("a file with one name was refused");
  fs::create_hard_link(file, output, error);
  if (error) fuzz::Report("cannot make the second name");
  const std::string why = plat::HostFileRefusal::OfAnotherNameOfAMachinesFile(output);
  if (ReadText(file) != bytes) fuzz::Report("the check changed the file");
  if (!why.empty() && (!why.starts_with("it has 2 names and holds ") || !Holds(why, "nothing is written"))) {
    fuzz::Report("a refusal does not say how many names the file has and that nothing is written");
  }
  const std::span<const uint8_t> held(data, size);
  std::string unread;
  if (plat::MachineStateFile::Decode(held, unread) && !Holds(why, "a kept machine's state")) {
    fuzz::Report("a state the reader takes was not refused");
  }
  if (bytes.find('\n') != std::string_view::npos && plat::SetAsideRecord::Parse(held, Folder()) && why.empty()) {
    fuzz::Report("a journal the reader takes was not refused");
  }
  return 0;
}
