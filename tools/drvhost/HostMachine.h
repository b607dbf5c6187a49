#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/spooler/KeptMachine.h"

// The simulated machine the host plays on, kept in a state directory between runs: the
// machine kept there is loaded when the host starts and saved when a command has done
// its work. A fresh machine sets what was kept aside in a former-N folder of the
// directory (see plat::KeptMachineStart).
class HostMachine {
 public:
  // A run that must wait for another run's hold on the directory says so once on
  // `notices`, naming that run's process; what the start found a killed run left and kept,
  // since that run cannot be shown to have made it, is named there too, with why.
  HostMachine(const std::filesystem::path& stateDirectory, plat::KeptMachineStart start, std::ostream& notices);

  // Both calls below end the run's work on the machine: its threads (a module's worker)
  // are stopped first, as the end of the process stops them, so nothing else runs on the
  // machine while it is saved or put back.
  //
  // Saves the machine into its state directory; a failed save is a HostFailure and
  // leaves the state kept before whole. Answers what the save found and left as it was
  // (a file of the machine's store it has no record of), if anything.
  [[nodiscard]] std::optional<std::string> Keep() const;

  // Names the entries the run is about to make in the state directory, before it makes
  // them, so that undoing a fresh start removes them (and nothing else); a HostFailure when
  // they cannot be recorded.
  void WillMake(const std::vector<std::filesystem::path>& names) const;

  // For a run that failed: puts a machine the fresh start set aside back where it was, or
  // removes what a run that started a new machine made in the directory, and says what
  // became of it; nothing when the start left nothing to undo.
  std::optional<std::string> UndoTheStart() const;

  // How the machine came to be: new, or loaded from the state directory.
  const std::string& Origin() const { return origin_; }

 private:
  std::filesystem::path directory_;
  std::string origin_;
};
