#pragma once
// One output file of the host, written in pieces or at once and committed at the end. Every
// file the machine or a host program writes goes through it, so that each kind of path a
// user can name is written one way, as the trusted copying tools write it:
// - a user's name not taken yet is written into a temporary with no name beside it, linked in
//   at that name at Commit: the whole file appears at once, and a process ended however it
//   ends leaves nothing there (should the name be taken meanwhile, the temporary is linked
//   under a named one, unique as below, renamed over it); where the file system makes no
//   temporary with no name, or /proc is missing, it is written as the host's own file is;
// - the host's own file (Owner::Host: a kept machine's state and registry, and whatever a
//   run writes into a folder of the host's own, HostsOwnFolder: the main job's jobs and
//   pictures) is made anew at its very name, whatever holds the name: a temporary beside it
//   (a name made unique when the file is created, so no file a user has is taken; for an
//   output that goes with the run, one with no name where it can) renamed over it, or
//   linked in. A crash mid-write never leaves half of it, and a symbolic link or a hard
//   link someone put at the name is replaced, never followed or written into. The new file
//   is the run's user's, and never writable by its group or by others;
// - an existing regular file a user named keeps what makes it that file (its inode, owner,
//   mode and other hard links): the new bytes are gathered in a temporary with no name, and
//   at Commit copied into the file, which was opened for writing (and so checked: a file the
//   user may not write is refused) when the output was opened, then cut to their length;
// - `-`, /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N (or /proc/PID/fd/N of the
//   program's own PID) name a descriptor the program was given, which is written through,
//   in its own mode (after `>>` the bytes are appended, after other bytes they follow them),
//   never reopened by name, cut short or renamed over; what it leads to, when a regular
//   file, gets the bytes at Commit, as a copy does;
// - a device or a FIFO is written into as the bytes come, as a copy onto it does (a FIFO
//   waits for its reader when opened, saying so once; the null device discards the bytes);
// - a symbolic link keeps pointing where it did: the file it leads to, links followed, is
//   written by the rules above (a link to a name not taken makes that file);
// - a folder, a socket, a chain of links that never ends, a file in a folder that does not
//   exist or a descriptor not given open for writing is refused before anything is made.
// Until Commit, a file keeps what it held; a device or FIFO keeps what it received. The
// temporary is made and removed by this class alone: Commit puts it in place (or, for an
// output that goes with the run while the run's outputs are held, hands it to RunOutputs,
// which puts it in place with the run's other outputs or removes it), a failure or a file
// dropped without Commit removes it, and so does a run interrupted by a signal while it
// exists. Writes, closes, renames and links honour the faults injected into the current world
// (FileFaults); every call answers 0 or an errno value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include <memory>

namespace plat {

class PendingOutput;

class HostOutputFile {
 public:
  // The target that names standard output; a file of that name is reached as "./-".
  static constexpr const char* kStandardOutput = "-";
  // How the bytes reach the file.
  enum class Way {
    Replace,      // a name not taken (or a machine's own file): a temporary linked in or renamed over it
    CopyInto,     // a user's regular file: copied into it at Commit, cut to their length
    AddThrough,   // a regular file behind a given descriptor: written through it at Commit
    WriteInto,    // a device, a FIFO, a pipe, a terminal: written into as they come
  };
  // Whose file the target is, which says how an existing regular file takes new bytes.
  enum class Owner {
    User,  // a file a user named: written into, keeping its inode, owner, mode and links
    Host,  // the host's own (a kept machine's state and registry file, a work file, the main
           // job's jobs and pictures): made anew at its name, never through a link
  };
  // When a regular file's new bytes take its place.
  enum class Commitment {
    AtCommit,     // at Commit: the host's own files (a kept machine's state)
    WithTheRun,   // with the run's other outputs (RunOutputs), or at Commit when none are held
  };
  // Where a target's bytes go: the file they reach, links followed, and how.
  struct Destination {
    std::filesystem::path file;  // the target itself where it names a descriptor
    Way way = Way::Replace;
    int descriptor = -1;  // the descriptor of the program the target names, or -1
  };

  // Where the bytes of a user's output would go, or the errno value that refuses it: EISDIR
  // for a folder, ENOENT or ENOTDIR when its folder is missing or no folder, ELOOP for a
  // chain of links that does not end, ENXIO for a socket, EBADF for a descriptor the program
  // was not given open for writing. A link whose text names no path (that of another
  // process's descriptor, "pipe:[N]") is followed as the system follows it: what it leads
  // to is written into through the target's own path. Opens and makes nothing; what the
  // user may write is CheckAccess's.
  [[nodiscard]] static int Resolve(const std::filesystem::path& target, Destination& destination);
  // The descriptor of the program the target names, links followed (`-`, /dev/stdout,
  // /dev/fd/N, /proc/self/fd/N), or -1.
  [[nodiscard]] static int NamedDescriptor(const std::filesystem::path& target);
  // Whether the user may write the destination (an existing file, or a new name in its
  // folder): 0, or the errno value (EACCES, EROFS) that an open would meet.
  [[nodiscard]] static int CheckAccess(const Destination& destination);
  // Whether `file` is a named temporary this class writes the bytes of `target` (a regular
  // file that is no link) into before its rename, which a writer killed half-way leaves
  // behind: NAME.new-XXXXXX (exactly six letters or digits, as this class makes them), its
  // name cut short where the whole would pass NAME_MAX.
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
  // A user's new name is told the name its temporary with no name would take were the name
  // taken when it is put, which is made only then. An errno value it answers fails the
  // Open, and nothing is made.
  using TemporaryRecord =
      std::function<int(const std::filesystem::path& temporary, const std::filesystem::path& file)>;

  HostOutputFile(std::filesystem::path target, Owner owner, Commitment commitment = Commitment::AtCommit);
  // Discards what was not committed.
  ~HostOutputFile();
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  // Resolves the target and opens the file the bytes go into: a temporary with no name beside
  // a user's new name, a new temporary beside a machine's file it replaces (with that file's
  // mode and, where the user may, its owner), a temporary with no name and the user's file itself (EACCES when the user may not
  // write it), a copy of the descriptor the target names, or the device or FIFO itself.
  // `record`, when given, is told a named temporary's name before it is made; an output
  // that goes with the run and is given none tells the record of the run's held outputs
  // (RunOutputs), if they have one.
  [[nodiscard]] int Open(const TemporaryRecord& record = {});
  // Adds bytes to the file; small pieces are gathered and written together.
  [[nodiscard]] int Write(std::span<const uint8_t> bytes);
  // Writes what was gathered.
  [[nodiscard]] int Flush();
  // Writes what was gathered and puts the bytes in place (or hands them to the run's held
  // outputs): a temporary linked in or renamed, or copied into the file (its space reserved first); a
  // device or FIFO is closed. After a failure before the copy began nothing of the new
  // bytes is at a regular file, and the temporary is gone.
  [[nodiscard]] int Commit();
  // Closes the file and removes the temporary; the target keeps what it held (a device or
  // FIFO keeps what it received).
  void Discard();

  bool IsOpen() const;
  const std::filesystem::path& Target() const { return target_; }
  // Where the bytes go; set by Open.
  const Destination& Where() const { return destination_; }
  // The file the bytes are written into until Commit: the named temporary, or the file
  // that takes them (a temporary with no name is named by it), the device or FIFO.
  const std::filesystem::path& WorkingFile() const;

 private:
  // What OpenToLink answers where no temporary with no name can be linked in.
  static constexpr int kNoUnnamedFile = -1;

  [[nodiscard]] int OpenTemporary(const TemporaryRecord& record);
  // Opens a temporary with no name for a user's new name, `fallback` the name the record was
  // told: 0, an errno value, or kNoUnnamedFile.
  [[nodiscard]] int OpenToLink(const std::filesystem::path& fallback);
  [[nodiscard]] int OpenCopy();
  [[nodiscard]] int OpenToWriteInto();
  // Hands the sealed temporary to the run's held outputs; false when none are held.
  [[nodiscard]] bool HandToTheRun();
  [[nodiscard]] int WriteOut(const uint8_t* bytes, size_t count);
  [[nodiscard]] int Close();

  std::filesystem::path target_;
  Owner owner_;
  Commitment commitment_;
  Destination destination_;
  // The temporary and the place it goes to, for every way but WriteInto.
  std::unique_ptr<PendingOutput> pending_;
  // Where WriteInto writes: the device, FIFO or descriptor.
  int descriptor_ = -1;
  std::vector<uint8_t> gathered_;
};

}  // namespace plat
