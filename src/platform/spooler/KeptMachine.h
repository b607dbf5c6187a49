#pragma once
// A simulated machine kept in a host directory between runs of a host program: its
// registry, spooler (drivers, printers, forms) and sandbox files. The printer data is in
// the registry and the drivers' files in the sandbox, so they are kept too.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/files/HostFileLock.h"

namespace plat {

struct [[nodiscard]] MachineStateResult {
  bool ok = false;
  // What happened, for the host to show: the reason of a refusal or failure.
  std::string message;
};

// Names the host directory (made when missing) that keeps the current world's machine
// and loads the machine kept there, if any, in place of the current one. Call it first,
// before mounting host directories. The directory is the world's alone from then on until
// the world is reset (or the process ends): another process keeping its machine there
// waits, and then loads what this one saved, so no run's save is lost to another's. A state that is damaged or cannot be read is refused
// with a clear message: the machine stays as it was, nothing of the state is taken, and
// the directory is not kept (so that a later save cannot overwrite what may be mended).
// With `fresh`, the machine kept there is forgotten (its state file removed) once the
// directory is the world's, and the current machine is kept in its place.
MachineStateResult KeepMachineIn(const std::filesystem::path& directory, bool fresh = false);

// Saves the current machine into the directory named by KeepMachineIn. The new state is
// written beside the old one and renamed over it, so a failed save leaves the previous
// state whole. A machine that did not change since it was loaded or last saved is not
// written at all. Large files (the driver's modules) are kept once beside the state file,
// not inside it (see KeptFileStore).
MachineStateResult SaveKeptMachine();

// The world area that remembers the state directory.
class KeptMachine {
 public:
  void SetDirectory(std::filesystem::path directory);
  // Holds the lock on the directory (an empty lock gives up the one held).
  void HoldLock(HostFileLock lock);
  // The lock file of a state directory.
  static std::filesystem::path LockFile(const std::filesystem::path& directory);
  std::filesystem::path Directory() const;

  // The state file inside a state directory.
  static std::filesystem::path StateFile(const std::filesystem::path& directory);

  // The state file's bytes as this run last read or wrote them.
  void RememberState(std::vector<uint8_t> bytes);
  bool IsRememberedState(std::span<const uint8_t> bytes) const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path directory_;
  std::vector<uint8_t> state_;
  HostFileLock lock_;
};

}  // namespace plat
