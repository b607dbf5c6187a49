#include "HostMachine.h"

#include <system_error>

#include "HostFailure.h"
#include "platform/spooler/KeptMachine.h"

namespace fs = std::filesystem;

HostMachine::HostMachine(const fs::path& stateDirectory, bool fresh) : directory_(stateDirectory) {
  if (fresh) {
    std::error_code error;
    fs::remove(plat::KeptMachine::StateFile(directory_), error);
    if (error) throw HostFailure("starting a fresh machine", directory_.string(), error.message());
  }
  plat::MachineStateResult loaded = plat::KeepMachineIn(directory_);
  if (!loaded.ok) throw HostFailure("loading the kept machine", directory_.string(), loaded.message);
  origin_ = loaded.message;
}

void HostMachine::Keep() const {
  plat::MachineStateResult saved = plat::SaveKeptMachine();
  if (!saved.ok) throw HostFailure("keeping the machine", directory_.string(), saved.message);
}
