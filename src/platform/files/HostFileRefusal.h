#pragma once
// Why a host program cannot read or write a file a user named, as the sentence its message
// gives: every program a user runs (drvhost, modelgen, layercheck) says it the same way for
// the same kind of path, from the answers of the host reader (HostInputFile) and writer
// (HostOutputFile).

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/HostInputFile.h"

namespace plat {

class HostFileRefusal {
 public:
  // What a kind of input is and the most bytes it may hold, as the refusal names them.
  struct Content {
    const char* name;  // "a driver data file"
    uint64_t limit;
  };

  // Why the reader refused the input, in the words of the rule it was read by ("it is a FIFO,
  // not a regular file; a driver data file is a regular file of at most 16777216 bytes";
  // "it gives more than 65756 bytes (reading stopped after 65757); a DEVMODE file ... holds
  // at most 65756 bytes"), or an empty text when it read it.
  [[nodiscard]] static std::string OfInput(const HostInputFile::Result& result, const Content& content);
  // Why the writer cannot write to the output `target`, from its answer (an errno value): a
  // name ending in a slash is told as a folder's, whatever the answer.
  [[nodiscard]] static std::string OfOutput(int error, const std::filesystem::path& target);
  // Why an output cannot or must not be written to `target`, or an empty text: a path the
  // writer refuses (a folder, a file in a folder that does not exist, a chain of links that
  // never ends, a socket, a descriptor not given), a file the user may not write (or a new
  // name in a folder the user may not write), or a file of a kept machine (OfAMachinesOwn,
  // OfAnotherNameOfAMachinesFile), which an output would break. Makes nothing.
  [[nodiscard]] static std::string OfOutputTarget(const std::filesystem::path& target);
  // Why an output `target` (a file, or a folder a program writes files into) whose
  // `destination` (the target, or what a link of that name leads to) lies, once every link
  // is followed, among a kept machine's own entries (its state, lock, fresh mark, set-aside
  // journal, file store, machines set aside) must not be written, or an empty text.
  [[nodiscard]] static std::string OfAMachinesOwn(const std::filesystem::path& target,
                                                  const std::filesystem::path& destination);
  // Why the existing regular file an output `target` leads to (links followed) must not be
  // written into, or an empty text: it has other names, and what it holds shows it may be a
  // file of a machine kept elsewhere, reached by a hard link that no path tells of
  // (KeptMachine::OwnFileByWhatItHolds). Nothing for a target in a folder of the host's own
  // (HostsOwnFolder), which is made anew, never written into. Reads the file's bytes when it
  // has other names and holds less than a megabyte.
  [[nodiscard]] static std::string OfAnotherNameOfAMachinesFile(const std::filesystem::path& target);
};

}  // namespace plat
