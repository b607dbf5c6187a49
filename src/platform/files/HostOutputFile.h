#pragma once
// One output file of the host, written in pieces or at once and committed at the end. Every
// file the machine or a host program writes for a user goes through it, so that each kind
// of path a user can name is written one way:
// - a regular file, or a name not taken yet, is written into a temporary file beside it (a
//   name made unique when the file is created, so no file a user has is taken) and renamed
//   over it at Commit: it holds either its old bytes or all the new ones;
// - a device or a FIFO is written into, as a copy onto it does (a FIFO waits for its reader
//   when opened, saying so once; the null device discards the bytes); so is what a
//   descriptor of the process leads to (/dev/stdout, /dev/fd/N: a pipe, a terminal);
// - a symbolic link keeps pointing where it did: the file it leads to, links followed, is
//   written by the rules above (a link to a name not taken makes that file);
// - a folder, a socket, a chain of links that never ends or a file in a folder that does
//   not exist is refused before anything is made.
// The temporary is made and removed by this class alone: Commit renames it (or, for an output
// that goes with the run while the run's outputs are held, hands it to RunOutputs, which
// renames it with the run's other outputs or removes it), a failure or a file dropped without
// Commit removes it, and so does a run interrupted by a signal while it exists. Writes, closes and renames honour the faults
// injected into the current world (FileFaults); every call answers 0 or an errno value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "platform/system/InterruptCleanup.h"

namespace plat {

class HostOutputFile {
 public:
  // How the bytes reach the file.
  enum class Way {
    Replace,    // a regular file or a name not taken: a temporary renamed over it
    WriteInto,  // a device or a FIFO: written into
  };
  // When a regular file's new bytes take its place.
  enum class Commitment {
    AtCommit,     // at Commit: the host's own files (a kept machine's state)
    WithTheRun,   // with the run's other outputs (RunOutputs), or at Commit when none are held
  };
  // Where a target's bytes go: the file they reach, links followed, and how.
  struct Destination {
    std::filesystem::path file;
    Way way = Way::Replace;
  };

  // Where the target's bytes would go, or the errno value that refuses it: EISDIR for a
  // folder, ENOENT or ENOTDIR when its folder is missing or no folder, ELOOP for a chain of
  // links that does not end, ENXIO for a socket. A link whose text names no path (that of a
  // process's descriptor, "pipe:[N]") is followed as the system follows it: what it leads
  // to is written into through the target's own path. Opens and makes nothing.
  [[nodiscard]] static int Resolve(const std::filesystem::path& target, Destination& destination);
  // Whether `file` is a temporary this class writes the bytes of `target` (a regular file
  // that is no link) into before its rename, which a writer killed half-way leaves behind.
  [[nodiscard]] static bool IsTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& target);

  // Whether the target leads to the file open on `descriptor` (the same file of the same
  // device): an output onto the program's standard output, say.
  [[nodiscard]] static bool LeadsTo(const std::filesystem::path& target, int descriptor);
  // Says that an output waits for a reader of the FIFO it names, once each time one does;
  // by default on standard error, prefixed by the program's name. Answers the notice it
  // replaces.
  using ReaderWaitNotice = std::function<void(const std::filesystem::path& fifo)>;
  static ReaderWaitNotice SayWhenWaitingForAReader(ReaderWaitNotice notice);

  // Told the name of a temporary before it is made, and the file it is written for (the
  // target resolved, so IsTemporaryOf(temporary, file) holds), so that a record kept
  // elsewhere (a lock file, a journal) names it should the process be killed before it is
  // gone: a later run then removes only a temporary such a record shows this program made.
  // An errno value it answers fails the Open, and nothing is made.
  using TemporaryRecord =
      std::function<int(const std::filesystem::path& temporary, const std::filesystem::path& file)>;

  explicit HostOutputFile(std::filesystem::path target, Commitment commitment = Commitment::AtCommit);
  // Discards what was not committed.
  ~HostOutputFile();
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  // Resolves the target and opens the file the bytes go into: a new temporary beside a
  // regular file (with the mode and, where the user may, the owner of the file it
  // replaces), or the device or FIFO itself. `record`, when given, is told the temporary's
  // name before it is made; an output that goes with the run and is given none tells the
  // record of the run's held outputs (RunOutputs), if they have one.
  [[nodiscard]] int Open(const TemporaryRecord& record = {});
  // Adds bytes to the file; small pieces are gathered and written together.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes);
  // Writes what was gathered.
  [[nodiscard]] int Flush();
  // Writes what was gathered, puts a regular file's bytes on the disk and renames the
  // temporary over the file (or hands it to the run's held outputs); a device or FIFO is
  // closed. After a failure nothing of the new bytes is at a regular file and the temporary
  // is gone.
  [[nodiscard]] int Commit();
  // Closes the file and removes the temporary; the target keeps what it held (a device or
  // FIFO keeps what it received).
  void Discard();

  bool IsOpen() const { return descriptor_ >= 0; }
  const std::filesystem::path& Target() const { return target_; }
  // Where the bytes go; set by Open.
  const Destination& Where() const { return destination_; }
  // The file the bytes are written into until Commit: the temporary, or the device or FIFO.
  const std::filesystem::path& WorkingFile() const;

 private:
  [[nodiscard]] int OpenTemporary(const TemporaryRecord& record);
  [[nodiscard]] int OpenToWriteInto();
  // Hands the closed temporary to the run's held outputs; false when none are held.
  [[nodiscard]] bool HandToTheRun();
  [[nodiscard]] int WriteOut(const uint8_t* bytes, size_t count);
  [[nodiscard]] int Close();
  void RemoveTemporary();

  std::filesystem::path target_;
  Commitment commitment_;
  Destination destination_;
  std::filesystem::path temporary_;
  // Removes the temporary if the run is interrupted while it exists.
  InterruptCleanup::Registration temporaryOnInterrupt_;
  int descriptor_ = -1;
  std::vector<uint8_t> gathered_;
};

}  // namespace plat
