#pragma once
// The outputs of one run, held between being made and being committed together. While a
// holder is open, an output file written to go with the run (HostOutputFile::Commitment::
// WithTheRun) has its temporary, whole, handed here at its own Commit (PendingOutput) instead
// of being put in place; the run's Commit first reserves the space every copy into a
// user's file needs, then puts every one in place in the order they came, after the run has
// done everything else (the machine kept, the report delivered). A run that fails drops the
// holder: every temporary is removed, and each target keeps what it held. So a run commits
// all of its outputs, or none, as far as renames and reserved copies that cannot fail make
// it so.
// Without an open holder such an output is committed at once, as every other is.
//
// A holder keeps at most a quarter of the descriptors the process may open (a user's new
// name held in its temporary with no name keeps one, a copy into a user's file two): beyond
// that, each output it takes is parked (PendingOutput::Park) in a work folder of the run's own, so that
// a run may hold as many outputs as its disk takes (a page's picture each).
//
// Only the bytes of regular files wait here: a device or a FIFO receives them as they are
// written, and they stay given whatever becomes of the run. The holder is the process's one
// (the modules the host loads write their outputs through the same platform); at most one
// is open at a time, and its calls may come from any thread.
//
// A holder may be given a record that is told the name of each such output's temporary
// before it is made (HostOutputFile::TemporaryRecord): a journal of the run's own, so that
// what a run killed outright left can be told from what anyone else put there.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/files/HostOutputFile.h"
#include "platform/files/HostWorkFolder.h"
#include "platform/files/PendingOutput.h"
#include "platform/system/InterruptCleanup.h"

namespace plat {

class RunOutputs {
 public:
  // What a Commit answers: 0, or the errno value of the first file that could not be put in
  // place, and that file. The files before it are in place; it and those after it are not.
  struct Result {
    int error = 0;
    std::filesystem::path file;
  };

  explicit RunOutputs(HostOutputFile::TemporaryRecord record = {});
  // Removes every temporary not committed: their targets keep what they held.
  ~RunOutputs();
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  // The open holder, or null.
  [[nodiscard]] static RunOutputs* Open();
  // The record the open holder was given, or none.
  [[nodiscard]] static HostOutputFile::TemporaryRecord Record();

  // Takes a finished output (its temporary sealed), to be put in place at Commit; parked when
  // the outputs held keep their share of descriptors open already (one that cannot be parked
  // keeps its own).
  void Hold(std::unique_ptr<PendingOutput> output);
  // Removes `file` at Commit, after the renames (a page's picture of an earlier job that the
  // new job no longer has), when it is still a regular file; at once when no holder is open.
  static void RemoveWithTheRun(const std::filesystem::path& file);
  // Makes the folder, with the folders it lies in that are missing (a picture folder named
  // on the command line); a run dropped without Commit removes those it made, deepest
  // first, where they are still empty, so what a user put there meanwhile stays (an
  // interruption removes them the same way). Answers 0
  // or the errno value of the folder that could not be made.
  [[nodiscard]] static int MakeFolders(const std::filesystem::path& folder);
  // Where the bytes that will be at `file` can be read now: the newest temporary held for it
  // (PendingOutput::Readable), or the file itself when none is held (or no holder is open).
  [[nodiscard]] static std::filesystem::path Holding(const std::filesystem::path& file);

  // Reserves the space of every held copy, then puts every held output in place, in the
  // order they came, then removes what RemoveWithTheRun named; an interruption waits for
  // the end of it. A reservation that fails leaves every file as it was; after any failure
  // the temporaries not put in place are removed.
  [[nodiscard]] Result Commit();

 private:
  void RemoveWhatWasMade();
  // With mutex_ held: forgets the held outputs, removing what they did not put in place.
  void DropHeldLocked();
  // With mutex_ held: parks the output in the run's work folder, made when first needed.
  void ParkLocked(PendingOutput& output);
  // With mutex_ held: the first held output whose space cannot be reserved, or 0.
  [[nodiscard]] Result ReserveLocked();

  const HostOutputFile::TemporaryRecord record_;
  mutable std::mutex mutex_;
  // Where held outputs are parked; it goes after them.
  std::optional<HostWorkFolder> parking_;
  std::vector<std::unique_ptr<PendingOutput>> held_;
  // The descriptors the held outputs keep open.
  int descriptorsHeld_ = 0;
  std::vector<std::filesystem::path> removals_;
  // A folder the run made, with its removal should the run be interrupted before Commit.
  struct MadeFolder {
    std::filesystem::path path;
    InterruptCleanup::Registration removal;
  };
  std::vector<MadeFolder> madeFolders_;
};

}  // namespace plat
