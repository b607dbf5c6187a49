#pragma once
// The new bytes of one output file, whole in a temporary, waiting to take their place: what a
// HostOutputFile hands on at its Commit, put in place at once or, for an output that goes
// with the run, by RunOutputs with the run's others. Four kinds of place take them:
// - a user's name not taken yet: the temporary with no name beside it is linked in at that
//   name, which then holds the whole file at once; should the name have been taken
//   meanwhile, the temporary is linked under a named temporary (told to the record when the
//   output was opened) renamed over it;
// - a kept machine's own file, or a new name where the file system or /proc cannot give a
//   temporary with no name: the named temporary beside it is renamed over it (a crash never
//   leaves half a file there);
// - a user's existing regular file: the bytes are copied into the file, opened (and so
//   checked) when the output was opened, from its start, and the file is cut to their
//   length; it keeps its inode, owner, mode and other names;
// - a regular file behind a descriptor the program was given (/dev/stdout after `>>`): the
//   bytes are written through the descriptor, in its own mode (appended after `>>`, at its
//   place otherwise); it is never cut.
// The copies' and the linked outputs' temporary has no name (it is gone however the process
// ends). A run that holds many outputs parks some (Park): their bytes move to a named file of
// the run's own work folder and their descriptors are closed, to be opened again when the
// space is reserved and the bytes put (a linked output's into a fresh temporary with no name
// beside its file, then linked in), so that the number of outputs a run holds is not bounded by the number of
// files a process may keep open. Reserve, called
// before any output is put, takes the space the copy needs, so that a full disk is found
// before a file is touched where the file system can tell. Dropped without Put, it removes
// its temporary and the place keeps what it held.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

#include "platform/system/InterruptCleanup.h"

namespace plat {

class PendingOutput {
 public:
  // Where the bytes go.
  enum class Place {
    Linked,           // the temporary with no name linked in at the new name
    Renamed,          // the named temporary renamed over the file
    CopiedInto,       // copied into the open file from its start, which is cut to their length
    WrittenThrough,   // written through the open descriptor at its place
  };

  // A named temporary, open on `bytes`, to be renamed over `file`; `removal` removes it if
  // the run is interrupted meanwhile.
  PendingOutput(std::filesystem::path temporary, int bytes, std::filesystem::path file,
                InterruptCleanup::Registration removal);
  // A temporary with no name, open on `bytes` (for reading too), to be linked in at `file`, a
  // name not taken yet; `fallback`, a name beside it that the record was told, takes it
  // first should the name be taken by then, to be renamed over it.
  PendingOutput(int bytes, std::filesystem::path file, std::filesystem::path fallback);
  // A temporary with no name, open on `bytes`, to be copied into `target` (CopiedInto or
  // WrittenThrough), a descriptor it owns; `file` names the place in messages.
  PendingOutput(int bytes, int target, Place place, std::filesystem::path file);
  // Removes a temporary not put in place and closes what it holds.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  Place Where() const { return place_; }
  // The descriptor the new bytes are written into.
  int Bytes() const { return bytes_; }
  // The named temporary, or an empty path.
  const std::filesystem::path& Temporary() const { return temporary_; }
  // A path the new bytes can be read at until they are put: the temporary, the parked file,
  // or the descriptor's (/proc/self/fd/N).
  std::filesystem::path Readable() const;
  const std::filesystem::path& File() const { return file_; }

  // Ends the writing: a temporary's bytes to be renamed or linked in are put on the disk and
  // the descriptor written through is closed (a linked output's stay held through one open
  // for reading).
  [[nodiscard]] int Seal();
  // How many descriptors the output keeps open until it is put.
  [[nodiscard]] int DescriptorsHeld() const;
  // Moves a sealed copy's or linked output's bytes into `parked`, a new file of the run's own
  // work folder, and closes what can be opened again by name or made anew (the temporary
  // with no name, the user's file);
  // a descriptor the program was given stays. On failure the output is as it was.
  [[nodiscard]] int Park(const std::filesystem::path& parked);
  // Takes the space a copy needs in the file; 0 where the file system cannot reserve it. A
  // parked linked output's space is asked of its folder's file system (and given back: its
  // bytes are copied beside the file only when they are put).
  [[nodiscard]] int Reserve();
  // Puts the bytes in place; after a failure a renamed file keeps what it held, a copy may
  // have stopped part way (its space reserved, it fails only as a disk does).
  [[nodiscard]] int Put();

 private:
  // Opens a parked output's bytes and file again, for as long as it lives.
  class Reopened;

  // Where in the target the copy starts: 0, or the descriptor's place (its end after `>>`).
  [[nodiscard]] int CopyStart(int64_t& start) const;
  [[nodiscard]] int ReserveOpen();
  [[nodiscard]] int Copy();
  // Links the temporary with no name open on `descriptor` in at the file (through the
  // fallback name, renamed over it, where the file's name is taken).
  [[nodiscard]] int Link(int descriptor);
  [[nodiscard]] int RenameInPlace();

  Place place_;
  std::filesystem::path temporary_;
  int bytes_ = -1;
  // The user's file a copy goes into; while a parked linked output is reopened, the fresh
  // temporary with no name beside its file that is linked in.
  int target_ = -1;
  std::filesystem::path file_;
  // The name a linked output takes first when its file's name was taken meanwhile.
  std::filesystem::path fallback_;
  // A parked copy's bytes, removed with the output.
  std::filesystem::path parked_;
  // The mode of a parked linked output's temporary, which the fresh one takes.
  mode_t linkedMode_ = 0600;
  InterruptCleanup::Registration removal_;
};

}  // namespace plat
