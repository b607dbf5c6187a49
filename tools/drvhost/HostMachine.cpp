#include "HostMachine.h"

#include <ostream>
#include <sstream>
#include <system_error>

#include "HostFailure.h"
#include "platform/files/HostEntryKind.h"
#include "platform/spooler/SetAsideRecord.h"
#include "platform/system/World.h"
#include "platform/threads/MachineThreads.h"

namespace fs = std::filesystem;

namespace {

std::string WhoHolds(long holder) {
  return holder > 0 ? "another run (process " + std::to_string(holder) + ")" : "another run";
}

// The run's work on the machine is over: its threads are stopped as the end of the process
// stops them, before anything reads or undoes the machine. A module's worker would else go
// on beside the save, unloading its module on its own time: its unload working on the
// machine as the save reads it, and needing a descriptor just when the save, short of them,
// holds every one the process may open.
void StopTheMachinesThreads() { plat::MachineThreads::StopAll(); }

}  // namespace

HostMachine::HostMachine(const fs::path& stateDirectory, plat::KeptMachineStart start, std::ostream& notices)
    : directory_(stateDirectory) {
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, start, [&](long holder) {
    notices << "drvhost: waiting for the state directory " << directory_.string() << ", which " << WhoHolds(holder)
            << " holds" << std::endl;
  });
  std::error_code error;
  // Where a journal no run may take is in the way, the load's message gives the remedy that
  // works: `install` and the full run would refuse to start.
  if (!loaded.ok && start == plat::KeptMachineStart::LoadOnly && !plat::WhyNoFolderCanBeThere(directory_) &&
      !fs::exists(plat::KeptMachine::StateFile(directory_), error) &&
      !fs::exists(fs::symlink_status(plat::SetAsideRecord::File(directory_), error))) {
    loaded.message += "; `install` or the full run (no command) starts one there";
  }
  if (!loaded.ok) {
    throw HostFailure(start == plat::KeptMachineStart::Fresh ? "starting a fresh machine" : "loading the kept machine",
                      directory_.string(), loaded.message);
  }
  origin_ = loaded.message;
  // What the start found of a killed run's and kept, since the run did not make it.
  std::istringstream kept(loaded.notice);
  for (std::string line; std::getline(kept, line);) notices << "drvhost: " << line << std::endl;
}

std::optional<std::string> HostMachine::Keep() const {
  StopTheMachinesThreads();
  plat::MachineStateResult saved = plat::SaveKeptMachine();
  if (!saved.ok) throw HostFailure("keeping the machine", directory_.string(), saved.message);
  if (saved.notice.empty()) return std::nullopt;
  return saved.notice;
}

void HostMachine::WillMake(const std::vector<fs::path>& names) const {
  plat::MachineStateResult recorded = plat::RecordEntriesToMake(names);
  if (!recorded.ok) throw HostFailure("recording what the run makes", directory_.string(), recorded.message);
}

std::optional<std::string> HostMachine::UndoTheStart() const {
  StopTheMachinesThreads();
  if (!plat::Current<plat::KeptMachine>().HasStartToUndo()) return std::nullopt;
  return plat::PutBackSetAsideMachine().message;
}
