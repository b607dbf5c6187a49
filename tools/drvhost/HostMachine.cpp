#include "HostMachine.h"

#include "HostFailure.h"
#include "platform/spooler/KeptMachine.h"

namespace fs = std::filesystem;

HostMachine::HostMachine(const fs::path& stateDirectory, bool fresh) : directory_(stateDirectory) {
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_, fresh);
  if (!loaded.ok) {
    throw HostFailure(fresh ? "starting a fresh machine" : "loading the kept machine", directory_.string(),
                      loaded.message);
  }
  origin_ = loaded.message;
}

void HostMachine::Keep() const {
  plat::MachineStateResult saved = plat::SaveKeptMachine();
  if (!saved.ok) throw HostFailure("keeping the machine", directory_.string(), saved.message);
}
