#pragma once
// A simulated machine kept in a host directory between runs of a host program: its
// registry, spooler (drivers, printers, forms) and sandbox files. The printer data is in
// the registry and the drivers' files in the sandbox, so they are kept too.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/HostFileLock.h"
#include "platform/spooler/PlacedFiles.h"
#include "platform/system/InterruptCleanup.h"

namespace plat {

struct [[nodiscard]] MachineStateResult {
  bool ok = false;
  // What happened, for the host to show: the reason of a refusal or failure.
  std::string message;
  // What a save that succeeded found and left as it was, for the host to show; empty when
  // there is nothing to tell.
  std::string notice = {};
};

// How a host program starts on a state directory.
enum class KeptMachineStart {
  // Loads the machine kept there; a directory that keeps none starts one.
  LoadOrNew,
  // Loads the machine kept there; a directory that does not exist or keeps no machine is
  // refused, and nothing is made.
  LoadOnly,
  // Starts a new machine there. A machine kept there is set aside first into the
  // directory's first free folder former-N, with everything beside it (but the lock and
  // the machines set aside before), where a later KeepMachineIn finds it; a move that fails
  // puts back what was moved and refuses the start. Only the machine that a fresh start
  // saved and no run changed since (the fresh mark names it) is forgotten instead, and only
  // once the new machine is saved over it.
  Fresh,
};

// Names the host directory (made when missing, but for LoadOnly) that keeps the current
// world's machine and loads the machine kept there, if any, in place of the current one.
// Call it first, before mounting host directories. The directory is the world's alone from
// then on until the world is reset (or the process ends): another process keeping its
// machine there waits, and then loads what this one saved, so no run's save is lost to
// another's. A state that is damaged or cannot be read is refused with a clear message: the
// machine stays as it was, nothing of the state is taken, and the directory is not kept (so
// that a later save cannot overwrite what may be mended).
// What a writer killed half-way through a save left in the directory (a state file's new
// bytes not yet renamed over it: a temporary the lock file's note names, that holds what a
// save writes) is removed once the directory is this world's, whatever the start finds then,
// and named in the message; the start of a run killed outright before its save completed is
// undone first, as the start's journal tells (SetAsideRecord): what it made goes, and a
// machine it set aside comes back. Only a journal that belongs to the directory is taken: one
// tied to it (its device and inode) by a run whose lock note still names it (a run that held
// the lock and was killed), each line of which names what this program makes (its own
// entries, its output folders, its store's files, its outputs' temporaries). Any other (an
// older build's, a copy, one written by hand) is left as it is, named in the message, and
// nothing it names is touched; a start that would keep a journal is then refused.
// `waiting` is told once when another process holds the directory.
// A run interrupted by a signal (InterruptCleanup) leaves the directory as its last
// completed save: a machine a fresh start set aside and no save replaced goes back, and
// what a new machine's start made goes.
// A start that is to be undone (a fresh start's set-aside, a new machine where none was
// kept) keeps the journal of what it moves and makes until its first save completes; a
// directory where an entry of the journal's name is no journal refuses such a start.
MachineStateResult KeepMachineIn(const std::filesystem::path& directory,
                                 KeptMachineStart start = KeptMachineStart::LoadOrNew,
                                 const HostFileLock::WaitNotice& waiting = {});

// Undoes a start, for a run that keeps nothing (it failed): what the journal names as made
// by the run is removed (a folder of its outputs only once what the run made inside it went,
// and only while nothing else is in it: it stays, and is named, when it holds what anyone
// else put there), and the machine a fresh start set aside into former-N moves back where it
// was, so that the next run finds it there. A run that started a new machine where none was
// kept removes, besides, the lock file and the folders it made to hold it where they stay
// empty. A run that did neither changes nothing.
MachineStateResult PutBackSetAsideMachine();

// Names entries that the run is about to make in its state directory (output folders, of
// KeptMachine::OutputFolders), before it makes them: while the run's start is to be undone, a
// put-back after the run failed or was killed removes them, and no other entry of the
// directory. Nothing is recorded when no start is to be undone, nor for a name an entry
// holds already (the run does not make that one). A failure (the journal cannot be written)
// tells the run not to make them.
MachineStateResult RecordEntriesToMake(const std::vector<std::filesystem::path>& names);

// Names a file that the run may make in a folder of its state directory (the name an
// output's temporary takes, HostOutputFile::TemporaryRecord), before it could be made: while the run's
// start is to be undone, a put-back after the run failed or was killed removes it, and
// nothing else in that folder. `target` is the output the temporary is written for
// (HostOutputFile::IsTemporaryOf holds). A file anywhere but in an output folder, or while
// no start is to be undone, is not recorded. Answers 0, or the errno value of a journal that
// cannot be written, which tells the run not to make the file.
[[nodiscard]] int RecordTemporaryToMake(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Saves the current machine into the directory named by KeepMachineIn. The new state is
// written beside the old one and renamed over it, so a failed save leaves the previous
// state whole. A machine that did not change since it was loaded or last saved is not
// written at all. Large files (the driver's modules) are kept once beside the state file,
// not inside it (see KeptFileStore); the store's files the machine no longer refers to go,
// those the machine kept before, and a file of the store that no machine of this run
// referred to stays and is named in the result's notice.
MachineStateResult SaveKeptMachine();

// What a run made to hold a directory where it started a new machine: the folders (the
// directory among them when it was not there), in the order made, and whether it made the
// lock file. A run that fails before its first save removes them where they stay empty.
struct NewMachineStart {
  std::vector<std::filesystem::path> foldersMade;
  bool lockFileMade = false;
};

// The world area that remembers the state directory.
class KeptMachine {
 public:
  void SetDirectory(std::filesystem::path directory);
  // Holds the lock on the directory (an empty lock gives up the one held).
  void HoldLock(HostFileLock lock);
  // The note the held lock's file kept from a former holder, and writes this run's note
  // there in its place (HostFileLock::Note): the journals of starts to be undone (`journal
  // RUN` lines), then the temporary a save is about to make (a `making NAME` line), so that
  // the next run deals with them if this one is killed before they are gone. Each call
  // replaces its part of the note and keeps the other.
  std::string FormerLockNote() const;
  [[nodiscard]] int NoteJournalsInLock(std::string_view journals);
  [[nodiscard]] int NoteMakingInLock(std::string_view making);
  // This run's name in the journal of its start and in the lock's note: 16 hex digits, drawn
  // at random on first use.
  std::string RunName();
  // The folders of the directory the host's main job writes its outputs into; a journal
  // names no other folder of outputs.
  static const std::vector<std::filesystem::path>& OutputFolders();
  // The lock file of a state directory.
  static std::filesystem::path LockFile(const std::filesystem::path& directory);
  std::filesystem::path Directory() const;

  // The state file inside a state directory.
  static std::filesystem::path StateFile(const std::filesystem::path& directory);
  // Beside the state file while it holds only what a fresh start saved: it names that
  // state by its size and checksums (FreshMarkOf), so a mark left beside another state
  // marks nothing.
  static std::filesystem::path FreshMark(const std::filesystem::path& directory);
  static std::vector<uint8_t> FreshMarkOf(std::span<const uint8_t> state);
  // The state directory whose machine `file` is part of, or empty when it is none: its
  // state file (or one being written), lock, fresh mark or set-aside note, or what lies in
  // its file store or a machine set aside (former-N), at any depth. A folder is a state
  // directory while it holds a state file or a lock. The path is taken as it is written
  // (links are not followed): a host program's output is judged by where it leads. An
  // output must not replace such a file, or the machine (or the lock that keeps two runs
  // apart) is lost, nor be put among them, where the machine's tidy-up removes it.
  static std::filesystem::path MachineHolding(const std::filesystem::path& file);
  // The regular files of the machine kept in a state directory, by the names they have
  // there (links not followed): its state, lock, fresh mark and set-aside journal, and what
  // lies in its file store and its machines set aside. None when it keeps no machine. An
  // output must not be one of them by another name either (a hard link), or the machine is
  // lost.
  static std::vector<std::filesystem::path> OwnFiles(const std::filesystem::path& directory);
  // A regular file with other names (hard links) that may be one of the files of a machine
  // kept anywhere: how many names it has, and what it holds that shows it ("a kept machine's
  // state").
  struct AnotherName {
    uint64_t names = 0;
    std::string holds;
  };
  // Whether `file` may be such a file by what it holds, for refusing it as an output where no
  // state folder tells: a state (whole, or cut short after its header), a fresh mark, a
  // start's journal or a lock, each known by its form, or a megabyte or more
  // (SandboxFiles::kLargeFileSize), as each file of a store holds, whose bytes are whatever
  // the machine kept. Nothing for a file with one name (no machine's file is lost through
  // it) or for anything else.
  static std::optional<AnotherName> OwnFileByWhatItHolds(const std::filesystem::path& file);

  // Whether this run started its machine fresh (its saves then mark the state as such).
  void SetStartedFresh(bool fresh);
  bool StartedFresh() const;

  // The former-N folder this run's fresh start set the kept machine aside into (empty:
  // none), and what puts it back if the run is interrupted before a save replaces it.
  void RememberSetAside(std::filesystem::path folder, InterruptCleanup::Registration putBack = {});
  std::filesystem::path SetAsideFolder() const;
  // What this run found where it started a new machine (none was kept there), and what
  // removes the rest if the run is interrupted before a save keeps it.
  void RememberNewStart(NewMachineStart start, InterruptCleanup::Registration removeMade);
  std::optional<NewMachineStart> NewStart() const;
  // Whether a failure of the run has a start to undo: a machine set aside, or what the run
  // made for a new one.
  bool HasStartToUndo() const;

  // The files of the directory's store that the machine is known to keep there: those the
  // state this run read or wrote refers to, and those its saves put there.
  void RememberStoredFiles(std::set<std::filesystem::path> files);
  std::set<std::filesystem::path> StoredFiles() const;

  // The large files the last load placed into the sandbox, which a save need not read again
  // while they stand as placed.
  void RememberPlacedFiles(PlacedFiles placed);
  PlacedFiles Placed() const;

  // The state file's bytes as this run last read or wrote them.
  void RememberState(std::vector<uint8_t> bytes);
  bool IsRememberedState(std::span<const uint8_t> bytes) const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path directory_;
  std::filesystem::path setAside_;
  std::optional<NewMachineStart> newStart_;
  std::vector<uint8_t> state_;
  std::set<std::filesystem::path> storedFiles_;
  PlacedFiles placed_;
  bool startedFresh_ = false;
  std::string runName_;
  std::string journalsNote_;
  std::string makingNote_;
  HostFileLock lock_;
  // Ends before the lock is given up.
  InterruptCleanup::Registration putBackOnInterrupt_;
};

}  // namespace plat
