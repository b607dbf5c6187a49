// Feeds arbitrary bytes, as the lock file of a state directory that a former holder left, to
// a run that takes the directory. The lock's note names the temporaries a save was making
// when its run was killed: the run removes a file beside the state exactly when a whole line
// of the note after the holder's id names it as `making NAME`, its name is of the exact form
// a save gives its temporary (six letters or digits after `.new-`) and it holds what a save
// writes, and the run's message names each file it removed; every other file stays, each
// such file the note names is named in the run's notice, the state loads, and the lock then
// holds the run's id alone (the journals the note names, `journal RUN`, are none that the
// directory holds).

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzSupport.h"
#include "KeptStateFiles.h"
#include "ProcessFolder.h"
#include "platform/spooler/KeptMachine.h"

namespace {

namespace fs = std::filesystem;
using fuzz::FreshMachinesState;
using fuzz::ReadText;
using fuzz::WriteText;
using plat::KeptMachine;

// The most of a lock file a run reads for a note.
constexpr size_t kMostOfALockRead = 64 * 1024;

void WriteSeeds() {
  for (const char* lock :
       {"4242\nmaking machine.state.new-a1B2c3\n", "4242\nmaking machine.state.new-backup\nmaking mine.txt\n",
        "4242\nmaking machine.fresh.new-Zz9yY8\nmaking machine.state.new-a1B2c3", "4242\n", "",
        "4242\nmaking ../machine.state.new-a1B2c3\nmaking machine.state.new-cut\n",
        "4242\njournal 0011223344556677\nmaking machine.state.new-a1B2c3\n",
        "4242\nmaking machine.state.new-mybackup\nmaking machine.state.new-a\nmaking machine.state.new-a1B2c3\n"}) {
    fuzz::WriteSeed(fuzz::Bytes(lock, lock + std::string(lock).size()));
  }
}

const fs::path& StateDirectory() {
  static const fuzz::ProcessFolder folder("z410-fuzz-state-lock-");
  return folder.Path();
}

// The names the whole lines after the first of the lock's bytes give as being made.
std::set<std::string> NamedAsMadeInTheLock(std::string_view lock) {
  lock = lock.substr(0, kMostOfALockRead);
  std::set<std::string> named;
  size_t at = lock.find('\n');
  while (at != std::string_view::npos) {
    const size_t end = lock.find('\n', at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view line = lock.substr(at + 1, end - at - 1);
    if (line.starts_with("making ")) named.emplace(line.substr(7));
    at = end;
  }
  return named;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& directory = StateDirectory();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path(), error);
  const std::string& state = FreshMachinesState();
  // Each file beside the state, and whether a save could have written it.
  const std::map<std::string, std::pair<std::string, bool>> files = {
      {"machine.state.new-a1B2c3", {state, true}},
      {"machine.state.new-cut", {state.substr(0, 10), false}},
      {"machine.state.new-mybackup", {state, false}},
      {"machine.state.new-a", {"", false}},
      {"machine.state.new-backup", {state, true}},
      {"machine.fresh.new-Zz9yY8", {"", true}},
      {"machine.state.new-mine", {"mine", false}},
      {"mine.txt", {state, false}},
  };
  WriteText(KeptMachine::StateFile(directory), state);
  for (const auto& [name, content] : files) WriteText(directory / name, content.first);
  const std::string_view lock(reinterpret_cast<const char*>(data), size);
  WriteText(KeptMachine::LockFile(directory), lock);

  fuzz::SetUpWorld();
  const plat::MachineStateResult loaded = plat::KeepMachineIn(directory, plat::KeptMachineStart::LoadOnly);
  if (!loaded.ok) fuzz::Report("the state did not load");
  const std::set<std::string> named = NamedAsMadeInTheLock(lock);
  for (const auto& [name, content] : files) {
    const bool shouldGo = content.second && name != "mine.txt" && named.contains(name);
    if (fs::exists(directory / name) == shouldGo) fuzz::Report(shouldGo ? "a noted leftover stayed" : "a file went");
    if (shouldGo && loaded.message.find(name) == std::string::npos) fuzz::Report("a removal was not named");
    if (!shouldGo && ReadText(directory / name) != content.first) fuzz::Report("a file that stays was changed");
    if (!shouldGo && named.contains(name) && loaded.notice.find(name) == std::string::npos) {
      fuzz::Report("a file the note names that stays was not named");
    }
  }
  if (ReadText(KeptMachine::StateFile(directory)) != state) fuzz::Report("the state was changed");
  if (ReadText(KeptMachine::LockFile(directory)) != std::to_string(::getpid()) + "\n") {
    fuzz::Report("the note stayed in the lock");
  }
  plat::World::Reset();
  return 0;
}
