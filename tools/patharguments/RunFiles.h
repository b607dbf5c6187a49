#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The files one run reads and the outputs it has taken, for refusing an output that would
// destroy one of them: an output that is, links followed, the same regular file as an input
// or as a file of the machine kept in the run's state folder (the same device and inode: a
// hard link to it too), or the same file as an output taken before it (the same
// device and inode for files that exist; for new names, the same path once the links of the
// name and of its folders are followed). The outputs a command line names are taken when
// the run starts; those a run names only as it works (a page's picture) are taken as their
// names are made, each before a byte of it is written. "-" is standard input for an input
// and standard output for an output. Opens and reads nothing.
class RunFiles {
 public:
  // An output of the run that is, links followed, one of its inputs or another of its outputs.
  struct Clash {
    std::string output;
    // The input, or the output taken before, that it is.
    std::string other;
    bool otherIsAnOutput = false;
    // The state folder whose kept machine `other` is a file of; empty for any other file.
    std::string machine;
    // Why the output is refused, as the refusal's sentence.
    [[nodiscard]] std::string Why() const;
  };

  RunFiles() = default;
  explicit RunFiles(const std::vector<std::string>& inputs);

  // Takes `output` as one of the run's outputs, or answers the clash that refuses it (and
  // takes nothing).
  [[nodiscard]] std::optional<Clash> Take(const std::string& output);
  // Takes the files of the machine kept in the state folder `machine`, which no output may
  // be: writing into one would lose the machine. Answers the first output taken before that
  // is one of them.
  [[nodiscard]] std::optional<Clash> KeepOut(const std::vector<std::filesystem::path>& files,
                                             const std::filesystem::path& machine);

 private:
  // What tells a file from another: the device and inode of an existing regular file, or
  // the path a new name leads to; neither for anything else (a device, a FIFO, a folder),
  // which no output replaces.
  struct Identity {
    std::optional<std::pair<uint64_t, uint64_t>> inode;
    std::filesystem::path newName;
  };
  struct Named {
    std::string name;
    Identity identity;
  };

  [[nodiscard]] static Identity IdentityOf(const std::filesystem::path& path);

  // The clash of an output of `identity` with an input or a kept file, if any.
  [[nodiscard]] std::optional<Clash> ClashWithWhatTheRunKeeps(const std::string& output, const Identity& identity) const;

  std::vector<Named> inputs_;
  std::vector<Named> kept_;
  std::string machine_;
  std::vector<Named> outputs_;
};
