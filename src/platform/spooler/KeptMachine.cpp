#include "platform/spooler/KeptMachine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/HostEntryKind.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/files/HostsOwnFolder.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/system/InterruptCleanup.h"
#include "platform/system/World.h"
#include "platform/spooler/KeptFileStore.h"
#include "platform/spooler/KeptMachineMoves.h"
#include "platform/spooler/MachineStateFile.h"
#include "platform/spooler/SandboxFiles.h"
#include "platform/spooler/SetAsideRecord.h"
#include "platform/spooler/StateFolderGuard.h"
#include "platform/spooler/Spooler.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// The most a fresh mark holds: a file beside the state that is larger is no mark and is not
// read further.
constexpr size_t kFreshMarkMost = 128;
// How every fresh mark begins (a C string, for the mark's format).
constexpr std::string_view kFreshMarkHead = "fresh start's machine.state: ";
// A directory that the runs holding it keep removing (each made it, and failed) is given up
// after this many makings.
constexpr int kMakingsOfTheDirectory = 100;

MachineStateResult Refused(const fs::path& file, const std::string& why) {
  return {false, "the machine kept in " + file.string() + " is refused: " + why +
                     "; the state was left as it is and nothing of it was loaded"};
}

// A state's size past the most a state file holds, told as such.
std::string TooManyBytes(uint64_t size) {
  return std::to_string(size) + " bytes, more than the " + std::to_string(MachineStateFile::kMostBytes >> 20) +
         " MiB a machine's state may hold";
}

// A sound machine that this host cannot take in (its temporary folder is full, say).
MachineStateResult NotLoaded(const fs::path& file, const std::string& why) {
  return {false, "the machine kept in " + file.string() + " cannot be loaded here: " + why +
                     "; the state was left as it is and nothing of it was loaded"};
}

MachineImage CurrentImage(std::string& why, bool& complete) {
  MachineImage image;
  {
    Spooler& spooler = Current<Spooler>();
    auto lock = spooler.Lock();
    image.spooler = spooler.Contents();
  }
  image.registry = RegistryFile::Encode(Current<Registry>());
  complete = SandboxFiles::Collect(Current<FileSystem>().SandboxRoot(), image.files, why,
                                   Current<KeptMachine>().Placed());
  return image;
}

bool ResolveStoredFiles(const KeptFileStore& store, MachineImage& image, std::string& why) {
  return std::all_of(image.files.begin(), image.files.end(), [&](SandboxEntry& entry) {
    return !entry.stored || store.Resolve(*entry.stored, why);
  });
}

bool StoreLargeFiles(const KeptFileStore& store, const MachineImage& image, std::string& why) {
  return std::all_of(image.files.begin(), image.files.end(), [&](const SandboxEntry& entry) {
    return !entry.stored || store.Put(*entry.stored, why);
  });
}

constexpr std::string_view kFormerPrefix = "former-";

bool IsFormerMachine(const fs::path& name) { return name.string().rfind(kFormerPrefix, 0) == 0; }

// Whether an entry of the directory is its own to keep while runs come and go: the lock, the
// machines set aside and the note of a set-aside under way.
bool IsLasting(const fs::path& directory, const fs::path& entry) {
  return entry == KeptMachine::LockFile(directory) || entry == SetAsideRecord::File(directory) ||
         IsFormerMachine(entry.filename());
}

// Whether an entry of the directory is the machine's own, for an output to leave alone: what
// lasts, the state file, its fresh mark, a state being written, and the file store.
bool IsTheMachines(const fs::path& directory, const fs::path& entry) {
  const fs::path state = KeptMachine::StateFile(directory);
  return IsLasting(directory, entry) || entry == state || entry == KeptMachine::FreshMark(directory) ||
         IsReplacementOf(entry, state) || entry == KeptFileStore::Of(directory).Directory();
}

// A folder is a state directory while it holds a state file or a lock.
bool IsStateDirectory(const fs::path& folder) {
  std::error_code error;
  return fs::exists(KeptMachine::StateFile(folder), error) || fs::exists(KeptMachine::LockFile(folder), error);
}

// The first former-N of the directory whose name no entry holds (a file, a link that leads
// nowhere).
fs::path FreeFormerFolder(const fs::path& directory) {
  for (int number = 1;; ++number) {
    fs::path folder = directory / (std::string(kFormerPrefix) + std::to_string(number));
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error))) return folder;
  }
}

// The names of the directory's entries that a set-aside moves: all but what lasts.
std::vector<fs::path> MovableEntries(const fs::path& directory, std::error_code& error) {
  std::vector<fs::path> names;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsLasting(directory, entry->path())) names.push_back(entry->path().filename());
  }
  return names;
}

// The entries of the directory that a fresh start's own machine makes there: its store, its
// state and its fresh mark.
std::vector<fs::path> MachinesOwnEntries(const fs::path& directory) {
  return {KeptFileStore::Of(directory).Directory().filename(), KeptMachine::StateFile(directory).filename(),
          KeptMachine::FreshMark(directory).filename()};
}

bool IsOneOf(const std::vector<fs::path>& names, const fs::path& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The folders of the directory that a run makes: the machine's store and the folders of its
// outputs.
bool IsFolderTheRunMakes(const fs::path& directory, const fs::path& name) {
  return name == KeptFileStore::Of(directory).Directory().filename() || IsOneOf(KeptMachine::OutputFolders(), name);
}

std::vector<SetAsideRecord::Made> Entries(const std::vector<fs::path>& paths) {
  std::vector<SetAsideRecord::Made> made;
  for (const fs::path& path : paths) made.push_back({path});
  return made;
}

// Serialises the additions to the journal of the run's start, which the run's threads make
// as they make their outputs, with its end.
std::mutex journalWrites;

// Where the steps of a set-aside or a put-back are taken: through the world's moves, whose
// faults and stops a test plans, or on the host alone, by a cleanup that cannot reach the
// world.
class Steps {
 public:
  static Steps OfTheWorld() { return Steps(&Current<KeptMachineMoves>()); }
  static Steps OnTheHost() { return Steps(nullptr); }

  void Next() const {
    if (world_ != nullptr) world_->Step();
  }
  [[nodiscard]] std::error_code Move(const fs::path& from, const fs::path& to) const {
    return world_ != nullptr ? world_->Move(from, to) : KeptMachineMoves::MoveOnHost(from, to);
  }

 private:
  explicit Steps(KeptMachineMoves* world) : world_(world) {}
  KeptMachineMoves* world_;
};

bool EntryIsThere(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Whether the entry is a folder itself, not a link to one.
bool IsFolderItself(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator = ", ") {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(separator)) + part;
  return text;
}

// How often a move back into the directory removes an entry of a name the run made that it
// made again meanwhile: an interrupted run's threads are still at work while it puts back.
constexpr int kMovesBack = 8;

// What a put-back did: whether it is done (the journal is gone), and what it has to tell.
struct PutBackOutcome {
  bool done = false;
  std::string told;
  // The words for what the journal names that stayed, since the run did not make it.
  std::string kept = {};
};

bool IsRegularFileItself(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// Removes an entry of the directory the journal names as made by the run: a folder of it
// (the store, a folder of outputs) only while it is empty, once what the run made inside it
// went; the state or the fresh mark only while it is a regular file. Anything else of that
// name (a folder holding a user's file, a link) stays. Answers whether nothing of that name
// is left.
bool RemoveMadeEntry(const fs::path& directory, const fs::path& name) {
  const fs::path entry = directory / name;
  if (!EntryIsThere(entry)) return true;
  if (IsFolderTheRunMakes(directory, name)) return IsFolderItself(entry) && ::rmdir(entry.c_str()) == 0;
  return IsRegularFileItself(entry) && ::unlink(entry.c_str()) == 0;
}

// What a folder of the directory that stayed holds, for the report: a few of its entries,
// by their paths inside the directory.
void AddWhatStayedIn(const fs::path& directory, const fs::path& name, std::vector<std::string>& shown) {
  constexpr size_t kNamesShown = 5;
  if (!IsFolderItself(directory / name)) return;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator inside(directory / name, error), end; !error && inside != end; inside.increment(error)) {
    names.push_back((name / inside->path().filename()).string());
  }
  std::sort(names.begin(), names.end());
  if (names.size() > kNamesShown) {
    const size_t more = names.size() - kNamesShown;
    names.resize(kNamesShown);
    names.push_back(std::to_string(more) + " more");
  }
  shown.insert(shown.end(), names.begin(), names.end());
}

// Removes a file the journal names as made by the run inside a folder of the directory (an
// output's temporary, a file of the store): a regular file, in a folder that is one itself.
// A folder or a link a user put under its name stays, and so does a file of the store whose
// size or bytes are not those its name tells (the user's, under a name of the store's form),
// with why it stayed.
std::optional<std::string> RemoveMadeInside(const fs::path& directory, const fs::path& path) {
  const fs::path file = directory / path;
  std::error_code error;
  if (!IsFolderItself(file.parent_path()) || !fs::is_regular_file(fs::symlink_status(file, error))) {
    return std::nullopt;
  }
  if (path.parent_path() == KeptFileStore::Of(directory).Directory().filename()) {
    if (std::optional<std::string> why = KeptFileStore::WhyNotMadeByTheStore(file)) return why;
  }
  ::unlink(file.c_str());
  return std::nullopt;
}

// What the removal of the entries a run made did: why it could not be told in the journal,
// and the entries of their names that stayed, since they hold what the run did not make.
struct MadeRemoval {
  std::optional<std::string> failed;
  std::vector<std::string> left;
  // The files the journal names that stayed since they are not what the run made, with why.
  std::vector<std::string> kept;
  // What the folders that stayed hold: a few entries of each.
  std::vector<std::string> holding;
};

// Removes what the journal names as made by the run, the files made inside folders first,
// then says so in the journal. Done once: a put-back taken again after a crash skips it.
MadeRemoval RemoveWhatTheJournalNamesMade(const fs::path& directory, const SetAsideRecord::Journal& journal,
                                          const Steps& steps) {
  MadeRemoval removal;
  if (journal.madeRemoved || journal.made.empty()) return removal;
  for (const SetAsideRecord::Made& made : journal.made) {
    if (!made.path.has_parent_path()) continue;
    steps.Next();
    if (const std::optional<std::string> why = RemoveMadeInside(directory, made.path)) {
      removal.kept.push_back((directory / made.path).string() + ", which the journal of a run names as made, was kept: " +
                             *why);
    }
  }
  std::set<fs::path> left;
  for (const SetAsideRecord::Made& made : journal.made) {
    if (made.path.has_parent_path()) continue;
    steps.Next();
    if (!RemoveMadeEntry(directory, made.path) && left.insert(made.path).second) {
      removal.left.push_back(made.path.string());
      AddWhatStayedIn(directory, made.path, removal.holding);
    }
  }
  steps.Next();
  if (const int failed = SetAsideRecord::AddMadeRemoved(directory)) {
    removal.failed = SetAsideRecord::File(directory).string() + " cannot be written: " + std::strerror(failed);
  }
  return removal;
}

// The names that did not move back: those whose place a new entry holds, and those whose
// move failed, with why.
struct NotMovedBack {
  std::vector<std::string> taken;
  std::vector<std::string> failed;
};

// Moves each entry of the folder `from` into the folder `into`, never over an entry, then
// removes `from` once empty. The entries whose names `into` holds stay (named in `left` by
// their paths under `name`). Answers the error of a move that failed.
std::error_code MoveEachEntryInto(const fs::path& from, const fs::path& into, const fs::path& name,
                                  const Steps& steps, NotMovedBack& left) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error)) {
    entries.push_back(entry->path().filename());
  }
  if (error) return error;
  for (const fs::path& entry : entries) {
    const std::error_code moved = steps.Move(from / entry, into / entry);
    if (moved == std::errc::file_exists) {
      left.taken.push_back((name / entry).string());
    } else if (moved) {
      return moved;
    }
  }
  steps.Next();
  ::rmdir(from.c_str());
  return {};
}

// Moves back each entry the journal names that is still in the folder, never over an entry
// of the directory. A folder of the run's (the store, a folder of outputs) that stayed in the
// directory, since it holds what the run did not make, takes the entries of the folder of
// its name that was set aside, each never over one of its own: the machine finds its store
// again, with the user's files in it.
NotMovedBack MoveBackWhatTheRunMoved(const fs::path& directory, const SetAsideRecord::Journal& journal,
                                     const Steps& steps, bool runAtWork) {
  NotMovedBack left;
  for (const fs::path& name : journal.moved) {
    const fs::path from = journal.folder / name;
    if (!EntryIsThere(from)) continue;
    std::error_code moved = steps.Move(from, directory / name);
    const bool made = std::find(journal.made.begin(), journal.made.end(), SetAsideRecord::Made{name}) !=
                      journal.made.end();
    for (int attempt = 0; runAtWork && made && moved == std::errc::file_exists && attempt < kMovesBack; ++attempt) {
      if (!RemoveMadeEntry(directory, name)) break;
      moved = steps.Move(from, directory / name);
    }
    const bool folders = IsFolderTheRunMakes(directory, name) && IsFolderItself(from) && IsFolderItself(directory / name);
    if (moved == std::errc::file_exists && folders) moved = MoveEachEntryInto(from, directory / name, name, steps, left);
    if (moved == std::errc::file_exists) {
      left.taken.push_back(name.string());
    } else if (moved) {
      left.failed.push_back(name.string() + " (" + moved.message() + ")");
    }
  }
  return left;
}

// Undoes the start a journal tells of. The entries the run made go first, and only those
// it named before it made them (a folder of its outputs only once what it made there went,
// and while nothing else is in it); the journal says so before anything moves back, so that
// a put-back cut short and taken again never takes an entry moved back for one the run made.
// Then each entry still in the folder set aside moves back, unless an entry of its name came
// into the directory meanwhile (a user's, or a folder of the run's that holds a user's file:
// both stay, the one set aside in the folder). The folder goes once empty, then the journal.
// Each step can be cut by a crash and taken again with the same end. `runAtWork`: the run
// that made the entries is this one, whose threads may make one again while it puts back.
PutBackOutcome PutBackByJournal(const fs::path& directory, const SetAsideRecord::Journal& journal, const Steps& steps,
                                bool runAtWork) {
  const MadeRemoval removal = RemoveWhatTheJournalNamesMade(directory, journal, steps);
  if (removal.failed) return {false, *removal.failed};
  NotMovedBack left;
  std::error_code error;
  if (!journal.folder.empty() && fs::is_directory(fs::symlink_status(journal.folder, error))) {
    left = MoveBackWhatTheRunMoved(directory, journal, steps, runAtWork);
    if (!left.failed.empty()) {
      return {false, "what could not be moved back stays in " + journal.folder.string() + ": " + Joined(left.failed)};
    }
    steps.Next();
    ::rmdir(journal.folder.c_str());
  }
  steps.Next();
  SetAsideRecord::Remove(directory);
  std::string told;
  if (!removal.left.empty()) {
    told = Joined(removal.left) + " stayed in " + directory.string() + ", since what the run did not make is there";
    if (!removal.holding.empty()) told += " (" + Joined(removal.holding) + ")";
  }
  if (!left.taken.empty()) {
    told += (told.empty() ? "" : "; ") + Joined(left.taken) + " stayed in " + journal.folder.string() +
            ", since entries of their names came into " + directory.string() + " meanwhile";
  }
  return {true, told, Joined(removal.kept, "\n")};
}

// Puts back what this run (named `run`) set aside, as its journal tells.
PutBackOutcome PutBackOwnSetAside(const fs::path& directory, const std::string& run, const Steps& steps) {
  const SetAsideRecord::Reading reading = SetAsideRecord::Read(directory);
  if (reading.found != SetAsideRecord::Found::Journal || !reading.journal.tie || reading.journal.tie->run != run) {
    return {false, SetAsideRecord::File(directory).string() + " no longer holds the journal of the set-aside"};
  }
  return PutBackByJournal(directory, reading.journal, steps, true);
}

// How the lock's note names the journal of a run's start to be undone, and a temporary a
// save is about to make beside the state.
constexpr std::string_view kJournalNote = "journal ";
constexpr std::string_view kMakingNote = "making ";

// What the whole lines of a note that begin with `verb` name after it.
std::vector<std::string> Noted(std::string_view note, std::string_view verb) {
  std::vector<std::string> named;
  for (size_t at = 0; at < note.size();) {
    const size_t end = note.find('\n', at);
    const std::string_view line = note.substr(at, end - at);
    at = end == std::string_view::npos ? note.size() : end + 1;
    if (line.substr(0, verb.size()) == verb) named.emplace_back(line.substr(verb.size()));
  }
  return named;
}

std::string NoteLines(std::string_view verb, const std::vector<std::string>& names) {
  std::string note;
  for (const std::string& name : names) note += std::string(verb) + name + "\n";
  return note;
}

// Begins the journal of this run's start, tied to the directory and to the run, which the
// lock's note names first: the journal is never there without the note that shows it is
// the journal of a run that held the lock. Answers 0 or the errno value (EEXIST when an entry
// holds the journal's name).
int BeginTheJournal(const fs::path& directory, const fs::path& folder) {
  KeptMachine& kept = Current<KeptMachine>();
  const std::string run = kept.RunName();
  const std::optional<SetAsideRecord::Tie> tie = SetAsideRecord::TieOf(directory, run);
  if (!tie) return errno;
  if (const int failed = kept.NoteJournalsInLock(NoteLines(kJournalNote, {run}))) return failed;
  const int failed = SetAsideRecord::Begin(directory, *tie, folder);
  if (failed != 0) (void)kept.NoteJournalsInLock({});
  return failed;
}

// Moves the kept machine and everything beside it, but the lock and the machines set aside
// before, into a new former-N folder of the directory, and answers the folder. The journal
// names the folder and the entries before anything moves, and the entries the new machine
// will make once they have moved. A step that fails stops the set-aside: what was moved goes
// back, `why` says why, and the answer is empty.
fs::path SetAside(const fs::path& directory, std::string& why) {
  std::error_code error;
  const std::vector<fs::path> names = MovableEntries(directory, error);
  if (error) {
    why = "cannot set the machine kept in " + directory.string() + " aside: " + error.message();
    return {};
  }
  const fs::path folder = FreeFormerFolder(directory);
  const fs::path journal = SetAsideRecord::File(directory);
  const std::string failure = "cannot set the machine kept in " + directory.string() + " aside into " + folder.string();
  const Steps steps = Steps::OfTheWorld();
  steps.Next();
  if (const int failed = BeginTheJournal(directory, folder)) {
    why = failure + ": " + journal.string() +
          (failed == EEXIST ? " is in the way (it is no journal this run may take: move it away)"
                            : " cannot be made: " + std::string(std::strerror(failed)));
    return {};
  }
  steps.Next();
  int failed = SetAsideRecord::AddMoves(directory, names);
  steps.Next();
  if (failed == 0 && ::mkdir(folder.c_str(), HostsOwnFolder::kMode) != 0) failed = errno;
  if (failed != 0) {
    SetAsideRecord::Remove(directory);
    (void)Current<KeptMachine>().NoteJournalsInLock({});
    why = failure + ": " + std::strerror(failed);
    return {};
  }
  const SetAsideRecord::Journal planned{{}, folder, names, {}, false};
  for (const fs::path& name : names) {
    if (const std::error_code moveFailed = steps.Move(directory / name, folder / name)) {
      const PutBackOutcome back = PutBackByJournal(directory, planned, steps, false);
      why = failure + ": " + name.string() + " cannot be moved: " + moveFailed.message() + "; " +
            (back.done ? "what was moved is back where it was" : back.told);
      return {};
    }
  }
  steps.Next();
  if (const int unwritten = SetAsideRecord::AddMade(directory, Entries(MachinesOwnEntries(directory)))) {
    const PutBackOutcome back = PutBackByJournal(directory, planned, steps, false);
    why = failure + ": " + journal.string() + " cannot be written: " + std::strerror(unwritten) + "; " +
          (back.done ? "what was moved is back where it was" : back.told);
    return {};
  }
  return folder;
}

// Why an entry the journal names as made is none that this program makes: an entry of its
// own in the directory (the store, the state, the fresh mark, a folder of outputs), a file
// of its store, or a temporary of an output in a folder of outputs.
std::optional<std::string> WhyNotMadeByThisProgram(const fs::path& directory, const SetAsideRecord::Made& made) {
  const fs::path store = KeptFileStore::Of(directory).Directory().filename();
  const fs::path folder = made.path.parent_path();
  const std::string name = made.path.filename().string();
  bool own = false;
  if (folder.empty()) {
    own = made.target.empty() && (IsOneOf(MachinesOwnEntries(directory), made.path) ||
                                  IsOneOf(KeptMachine::OutputFolders(), made.path));
  } else if (!made.target.empty()) {
    own = IsOneOf(KeptMachine::OutputFolders(), folder) &&
          HostOutputFile::IsTemporaryOf(directory / made.path, directory / folder / made.target);
  } else {
    own = folder == store && KeptFileStore::IsOwnName(name);
  }
  if (own) return std::nullopt;
  return "it names " + made.path.string() + (made.target.empty() ? "" : " for " + made.target.string()) +
         " as made, which this program never makes";
}

// Why a line of the journal tells of what this program never does: its folder is a former-N
// (the reader sees to that), it moves no entry that never moves (the lock, the journal, a
// former-N) and it makes only what this program makes.
std::optional<std::string> WhyALineIsNoneOfThisProgram(const fs::path& directory,
                                                       const SetAsideRecord::Journal& journal) {
  for (const fs::path& name : journal.moved) {
    if (IsLasting(directory, directory / name)) return "it moves " + name.string() + ", which never moves";
  }
  for (const SetAsideRecord::Made& made : journal.made) {
    if (std::optional<std::string> why = WhyNotMadeByThisProgram(directory, made)) return why;
  }
  return std::nullopt;
}

// Why the journal is none that this run may take: one is taken only when it belongs to the
// directory (tied to it by its device and inode, by a run whose journal the note the lock
// kept from a former holder names: a run that held the lock and was killed) and each of its
// lines names what this program does.
std::optional<std::string> WhyTheJournalIsNotTaken(const fs::path& directory, const SetAsideRecord::Journal& journal) {
  if (!journal.tie) return "it is tied to no folder (an older build wrote it, or its beginning was cut short)";
  const std::vector<std::string> noted = Noted(Current<KeptMachine>().FormerLockNote(), kJournalNote);
  if (std::find(noted.begin(), noted.end(), journal.tie->run) == noted.end()) {
    return "no run killed while it held " + KeptMachine::LockFile(directory).string() + " kept it";
  }
  if (SetAsideRecord::TieOf(directory, journal.tie->run) != journal.tie) return "it was made in another folder";
  return WhyALineIsNoneOfThisProgram(directory, journal);
}

// Forgets the journals the note a former holder left names, once they are dealt with.
void ClearTheJournalsNoted() { (void)Current<KeptMachine>().NoteJournalsInLock({}); }

// Undoes the start of a run killed outright (SIGKILL, a crash) before its save kept its
// machine, as the start's journal tells: what the run made goes, and every entry a fresh
// start set aside comes back. A machine the run saved is kept: its save ended the journal.
// A journal that is none this run may take is left as it is, and nothing it names is
// touched. Answers what was done (empty: nothing was left), and whether all of it was undone.
MachineStateResult PutBackWhatAKilledRunSetAside(const fs::path& directory) {
  const SetAsideRecord::Reading reading = SetAsideRecord::Read(directory);
  const std::string file = SetAsideRecord::File(directory).string();
  if (reading.found == SetAsideRecord::Found::None) {
    ClearTheJournalsNoted();
    return {true, ""};
  }
  if (reading.found == SetAsideRecord::Found::Foreign) {
    ClearTheJournalsNoted();
    return {true, file + " is no journal of this program and was left as it is"};
  }
  if (const std::optional<std::string> why = WhyTheJournalIsNotTaken(directory, reading.journal)) {
    ClearTheJournalsNoted();
    return {true, file + " is no journal this run may take, and was left as it is with nothing it names touched: " + *why};
  }
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  const PutBackOutcome back = PutBackByJournal(directory, reading.journal, Steps::OfTheWorld(), false);
  if (back.done) ClearTheJournalsNoted();
  const fs::path& folder = reading.journal.folder;
  const std::string told = back.told.empty() ? "" : "; " + back.told;
  if (folder.empty()) {
    const std::string what = "what a run that was killed made in " + directory.string() + " before it kept a machine";
    if (!back.done) return {false, what + " could not all be removed: " + back.told};
    return {true, reading.journal.made.empty() ? "" : what + " was removed" + told, back.kept};
  }
  const std::string what = "the machine a run that was killed had set aside in " + folder.string();
  if (!back.done) return {false, what + " could not all be put back into " + directory.string() + ": " + back.told};
  return {true, what + " was put back" + told, back.kept};
}

// Makes the directory and the folders it lies in, as create_directories does, and answers
// the folders made, in the order made. The folders above it are made as `mkdir -p` makes
// them; the directory itself is the host's own, which no other user may write into.
std::vector<fs::path> MakeFoldersOf(const fs::path& directory, std::error_code& error) {
  error.clear();
  std::vector<fs::path> made;
  fs::path folder;
  fs::path plain = directory.lexically_normal();
  if (!plain.has_filename()) plain = plain.parent_path();
  for (const fs::path& part : directory) {
    if (part.empty()) continue;
    folder /= part;
    const mode_t mode = folder.lexically_normal() == plain ? HostsOwnFolder::kMode : 0777;
    if (::mkdir(folder.c_str(), mode) == 0) {
      made.push_back(folder);
      continue;
    }
    const int failure = errno;
    if (failure == EEXIST && fs::is_directory(folder, error)) continue;
    if (!error) error.assign(failure == EEXIST ? ENOTDIR : failure, std::generic_category());
    break;
  }
  return made;
}

// Adds to the journal the entries the run is about to make in the directory, but those
// whose names an entry holds already (a user's, or one the run found there): the run makes
// none of those, and a put-back must not take them.
int RecordMade(const fs::path& directory, const std::vector<fs::path>& names) {
  std::vector<fs::path> toMake;
  for (const fs::path& name : names) {
    if (!EntryIsThere(directory / name)) toMake.push_back(name);
  }
  return toMake.empty() ? 0 : SetAsideRecord::AddMade(directory, Entries(toMake));
}

// Removes what a run made in the directory since it started a new machine there, as the
// journal of the start names it, and then the journal. A lock file the run made goes too
// (still held: a run that waits for it takes it anew), and so do a directory the run made,
// and the folders it made above it, that nothing else came into.
PutBackOutcome RemoveWhatTheRunMade(const fs::path& directory, const std::string& run, const NewMachineStart& start,
                                    const Steps& steps) {
  const PutBackOutcome removed = PutBackOwnSetAside(directory, run, steps);
  if (!removed.done) return removed;
  std::error_code error;
  if (start.lockFileMade) fs::remove(KeptMachine::LockFile(directory), error);
  for (auto folder = start.foldersMade.rbegin(); folder != start.foldersMade.rend(); ++folder) {
    fs::remove(*folder, error);
  }
  return removed;
}

// Starts a new machine in a directory that keeps none. The journal of the start names what
// the run will make there, before it makes it: that goes if the run fails or is interrupted
// before its first save, or, after a run killed outright, when the next run takes the
// directory; with what `start` tells it made to hold it. What the directory holds stays, and
// so does what anyone else puts there meanwhile.
MachineStateResult NewMachineIn(const fs::path& directory, NewMachineStart start) {
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  const Steps steps = Steps::OfTheWorld();
  steps.Next();
  int failed = BeginTheJournal(directory, {});
  if (failed == 0) {
    steps.Next();
    failed = RecordMade(directory, MachinesOwnEntries(directory));
    if (failed != 0) {
      SetAsideRecord::Remove(directory);
      (void)Current<KeptMachine>().NoteJournalsInLock({});
    }
  }
  if (failed != 0) {
    const fs::path journal = SetAsideRecord::File(directory);
    return {false, "the state directory " + directory.string() + " cannot keep a new machine: " + journal.string() +
                       (failed == EEXIST ? " is in the way (it is no journal this run may take: move it away)"
                                         : " cannot be written: " + std::string(std::strerror(failed)))};
  }
  InterruptCleanup::Registration removeMade = InterruptCleanup::OnInterrupt(
      [directory, run = Current<KeptMachine>().RunName(), start] {
        (void)RemoveWhatTheRunMade(directory, run, start, Steps::OnTheHost());
      });
  Current<KeptMachine>().RememberNewStart(std::move(start), std::move(removeMade));
  return {true, "a new machine will be kept in " + directory.string()};
}

// Whether the machine kept in the directory is the one a fresh start saved there: the
// fresh mark names its state file.
bool IsFreshStartsMachine(const fs::path& directory) {
  std::vector<uint8_t> state;
  std::vector<uint8_t> mark;
  return ReadWholeHostFile(KeptMachine::FreshMark(directory), mark, kFreshMarkMost) &&
         ReadWholeHostFile(KeptMachine::StateFile(directory), state, MachineStateFile::kMostBytes) &&
         mark == KeptMachine::FreshMarkOf(state);
}

// Starts anew in the directory: what a run made there since a fresh start is set aside, a
// machine only a fresh start saved is left to be replaced by the next save. Tells which, or
// why it could not.
MachineStateResult ClearForFreshStart(const fs::path& directory, const NewMachineStart& made) {
  std::error_code error;
  if (!fs::exists(KeptMachine::StateFile(directory), error)) return NewMachineIn(directory, made);
  if (IsFreshStartsMachine(directory)) {
    return {true, "the machine a fresh start left in " + directory.string() +
                      " will be forgotten once a new machine is kept there"};
  }
  std::string why;
  const fs::path former = SetAside(directory, why);
  if (former.empty()) return {false, why};
  KeptMachine& kept = Current<KeptMachine>();
  kept.RememberSetAside(former, InterruptCleanup::OnInterrupt([directory, run = kept.RunName()] {
    (void)PutBackOwnSetAside(directory, run, Steps::OnTheHost());
  }));
  return {true, "the machine kept in " + directory.string() + " was set aside in " + former.string() +
                    " (--state " + former.string() + " works on it); a new machine will be kept in " +
                    directory.string()};
}

// The first bytes (at most `count`) and the size of a regular file that is no link; nothing
// for any other entry, which is neither waited on nor read.
std::optional<std::pair<std::vector<uint8_t>, uint64_t>> Beginning(const fs::path& file, size_t count) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::pair<std::vector<uint8_t>, uint64_t>> beginning;
  if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    std::vector<uint8_t> bytes(std::min<uint64_t>(count, static_cast<uint64_t>(info.st_size)));
    if (::pread(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())) {
      beginning.emplace(std::move(bytes), static_cast<uint64_t>(info.st_size));
    }
  }
  ::close(descriptor);
  return beginning;
}

// Whether the file, named as the new bytes of the state file or of the fresh mark that a
// save writes before its rename, holds such bytes, whole or cut short: what a save killed
// before its rename left, which no user's file of the same name is taken for.
bool HoldsWhatASaveWrote(const fs::path& file, const fs::path& directory) {
  if (IsReplacementOf(file, KeptMachine::StateFile(directory))) {
    const auto beginning = Beginning(file, MachineStateFile::kHeaderSize);
    return beginning && MachineStateFile::MayBeAStateCutShort(beginning->first, beginning->second);
  }
  if (IsReplacementOf(file, KeptMachine::FreshMark(directory))) {
    const auto beginning = Beginning(file, kFreshMarkMost + 1);
    if (!beginning || beginning->second > kFreshMarkMost) return false;
    const std::string_view text(reinterpret_cast<const char*>(beginning->first.data()), beginning->first.size());
    return text.substr(0, kFreshMarkHead.size()) == kFreshMarkHead.substr(0, text.size());
  }
  return false;
}

// The lock's note naming the temporary a save makes in the directory; nothing for one
// elsewhere (beside the file a link in the state's place leads to), which no later run
// removes.
std::string MakingNote(const fs::path& directory, const fs::path& temporary) {
  if (temporary.parent_path() != directory) return {};
  return std::string(kMakingNote) + temporary.filename().string() + "\n";
}

// The temporaries beside the state that a note a former holder of the lock left names.
std::vector<fs::path> TemporariesNoted(const fs::path& directory, std::string_view note) {
  std::vector<fs::path> named;
  for (const std::string& text : Noted(note, kMakingNote)) {
    const fs::path name{text};
    const bool oneEntry = text.find('\0') == std::string::npos && name.has_filename() && name == name.filename();
    if (oneEntry) named.push_back(directory / name);
  }
  return named;
}

// What became of the temporaries a note of a former holder of the lock names: those removed,
// for the report, and a word for each that stayed, saying why.
struct LeftoversOfDeadWriters {
  std::string removed;
  std::vector<std::string> kept;
};

// Why a file the lock's note names stays: its name is not one a save gives its temporary, or
// it does not hold what a save writes. Nothing when it is a save's leftover, or gone.
std::optional<std::string> WhyANotedFileStays(const fs::path& file, const fs::path& directory) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(file, error))) return std::nullopt;
  const bool saveName =
      IsReplacementOf(file, KeptMachine::StateFile(directory)) || IsReplacementOf(file, KeptMachine::FreshMark(directory));
  if (!saveName) {
    return "its name is not one a save gives its temporary (machine.state.new- or machine.fresh.new- and six "
           "letters or digits)";
  }
  if (!HoldsWhatASaveWrote(file, directory)) return "it does not hold what a save writes (or is no regular file)";
  return std::nullopt;
}

// Removes what a save killed before its rename left beside the state file or the fresh
// mark: only a temporary the lock's note shows a save of this program made, of the exact
// form of name a save gives it, and that still holds what a save writes (a file of the
// user's that took its name since stays, and is named with why). The note stays in the lock
// until every such file is gone, so a run killed here leaves it to the next; the journals it
// names stay in it until the put-back dealt with them. Only a run that holds the directory's
// lock may call this: no other writer is at work then.
LeftoversOfDeadWriters RemoveLeftoversOfDeadWriters(const fs::path& directory) {
  KeptMachine& kept = Current<KeptMachine>();
  const std::string note = kept.FormerLockNote();
  LeftoversOfDeadWriters leftovers;
  if (note.empty()) return leftovers;
  std::vector<std::string> removed;
  for (const fs::path& leftover : TemporariesNoted(directory, note)) {
    std::error_code error;
    if (const std::optional<std::string> why = WhyANotedFileStays(leftover, directory)) {
      leftovers.kept.push_back(leftover.string() + ", which the lock's note of a run that was killed names, was kept: " +
                               *why);
    } else if (fs::remove(leftover, error)) {
      removed.push_back(leftover.filename().string());
    }
  }
  // A note that cannot be cleared names only files that are gone, or kept, now.
  (void)kept.NoteJournalsInLock(NoteLines(kJournalNote, Noted(note, kJournalNote)));
  if (removed.empty()) return leftovers;
  leftovers.removed = Joined(removed) +
                      (removed.size() == 1 ? ", which a save that was killed left in " : ", which saves that were killed left in ") +
                      directory.string() + ", " + (removed.size() == 1 ? "was" : "were") + " removed";
  return leftovers;
}

// Writes a file of the machine beside the state (the state, the fresh mark) through a
// temporary that the lock's note names while it exists.
int ReplaceMachineFile(const fs::path& directory, const fs::path& file, std::span<const uint8_t> bytes) {
  KeptMachine& kept = Current<KeptMachine>();
  HostOutputFile output(file, HostOutputFile::Owner::Host);
  int error = output.Open(
      [&](const fs::path& temporary, const fs::path&) { return kept.NoteMakingInLock(MakingNote(directory, temporary)); });
  if (error == 0) error = output.Write(bytes);
  if (error == 0) error = output.Flush();
  // A run killed here leaves the new bytes beside the file, and the note that names them.
  if (error == 0) Current<KeptMachineMoves>().Step();
  if (error == 0) error = output.Commit();
  // Once renamed or removed, the temporary needs no note: one left names a file that is gone.
  (void)kept.NoteMakingInLock({});
  return error;
}

// What a save tells of the files of the store it left, having no record of them.
std::string UnknownInTheStore(const KeptFileStore& store, const std::vector<fs::path>& unknown) {
  if (unknown.empty()) return {};
  std::vector<std::string> names;
  for (const fs::path& file : unknown) names.push_back(file.filename().string());
  return Joined(names) + (unknown.size() == 1 ? " is" : " are") + " in the machine's store " +
         store.Directory().string() + " but no file of the machine: left as it is";
}

// What a user can do about a journal no run may take (written in another folder and copied
// here, say) in a folder that keeps no machine: `install` and the full run refuse to start
// while it is there, so the remedy is what the journal tells of the killed run. Empty when
// the folder holds no journal.
std::string RemedyForAJournalLeftIn(const fs::path& directory) {
  const fs::path journal = SetAsideRecord::File(directory);
  std::error_code error;
  if (!fs::exists(fs::symlink_status(journal, error))) return {};
  const std::string said = "; " + journal.string() +
                           " is there, the journal of a run that was killed before it kept its machine, which no "
                           "run may take here (it was written in another folder, or copied): `install` and the full "
                           "run refuse to start while it is there. ";
  const SetAsideRecord::Reading reading = SetAsideRecord::Read(directory);
  const fs::path& folder = reading.journal.folder;
  const std::string madeGoes = "remove from " + directory.string() +
                               " what the journal names after `make` (the killed run made it), ";
  if (reading.found == SetAsideRecord::Found::Journal && !folder.empty() && fs::is_directory(folder, error)) {
    return said + "The machine that run had set aside is in " + folder.string() + ", where `--state " +
           folder.string() + "` works on it; to keep it in " + directory.string() + " again, " + madeGoes +
           "move the entries of " + folder.string() + " back, and remove the journal";
  }
  return said + "To start a machine here, " + madeGoes + "and the journal, then run `install` or the full run";
}

// Why no command runs on a state folder of a read-only file system, and what to do: every
// run holds the machine's lock while it works and saves the machine at its end (a command
// that changes nothing saves what the machine's own calls wrote), so none can run there.
// Empty when the folder's file system takes writes.
std::string OnAReadOnlyMount(const fs::path& directory) {
  struct statvfs mount {};
  if (::statvfs(directory.c_str(), &mount) != 0 || (mount.f_flag & ST_RDONLY) == 0) return {};
  return "; it lies on a read-only file system, and every command (printers and info too) holds the machine's lock "
         "while it works and saves the machine when it ends, so none can run there: copy the folder onto a file "
         "system that takes writes (cp -a " + directory.string() + " ~/z410-state) and give that copy to --state";
}

MachineStateResult NoMachineIn(const fs::path& directory, const std::string& why) {
  return {false, "no machine is kept in " + directory.string() + ": " + why + RemedyForAJournalLeftIn(directory)};
}

// Names in the journal of the start, while it is to be undone, the files the save is about to
// put into the store (and the passing names they are copied under), but those there already.
int RecordStoreFilesToMake(const fs::path& directory, const KeptFileStore& store, const MachineImage& image) {
  const std::lock_guard lock(journalWrites);
  if (!Current<KeptMachine>().HasStartToUndo()) return 0;
  std::vector<fs::path> names;
  for (const fs::path& file : store.FilesOf(image.files)) {
    const fs::path inside = store.Directory().filename() / file.filename();
    names.push_back(inside);
    names.push_back(KeptFileStore::PassingFile(inside));
  }
  return RecordMade(directory, names);
}

// Ends the start's journal once the new machine is kept: nothing of the start is to be
// undone any more.
void EndTheJournalOfTheStart(const fs::path& directory) {
  KeptMachine& kept = Current<KeptMachine>();
  const std::lock_guard lock(journalWrites);
  if (kept.HasStartToUndo()) {
    SetAsideRecord::Remove(directory);
    (void)kept.NoteJournalsInLock({});
  }
  kept.RememberSetAside({});
}

// Where a file lies in a folder of the directory, links to the folder followed: the
// folder's name and the file's; none for a file anywhere else.
std::optional<fs::path> InAFolderOf(const fs::path& directory, const fs::path& file) {
  std::error_code error;
  const fs::path folder = fs::canonical(fs::absolute(file, error).parent_path(), error);
  if (error || folder.parent_path() != fs::canonical(directory, error) || error) return std::nullopt;
  return folder.filename() / file.filename();
}

// Whether the text is what a lock file holds: its holder's process id on a line of its own,
// then the lines of a note (HostFileLock), each beginning with a word this program notes.
bool IsLockText(std::string_view text) {
  const size_t idEnd = text.find('\n');
  if (idEnd == 0 || idEnd == std::string_view::npos) return false;
  const std::string_view id = text.substr(0, idEnd);
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  for (size_t at = idEnd + 1; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (line.substr(0, kJournalNote.size()) != kJournalNote && line.substr(0, kMakingNote.size()) != kMakingNote) {
      return false;
    }
  }
  return true;
}

// Which of a kept machine's files of less than a megabyte the bytes are by their form, as
// the readers of each take them: a state (whole, or cut short after its header), a fresh
// mark, a start's journal (made visible with its first lines whole; `folder` is the one it
// lies in) or a lock; nothing for any other, an empty file among them.
std::optional<std::string> SmallOwnFileIn(std::span<const uint8_t> bytes, const fs::path& folder) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (bytes.size() >= MachineStateFile::kHeaderSize && MachineStateFile::MayBeAStateCutShort(bytes, bytes.size())) {
    return "a kept machine's state";
  }
  if (bytes.size() <= kFreshMarkMost && text.substr(0, kFreshMarkHead.size()) == kFreshMarkHead) {
    return "a kept machine's fresh mark";
  }
  if (text.find('\n') != std::string_view::npos && SetAsideRecord::Parse(bytes, folder)) {
    return "the journal of a kept machine's start";
  }
  if (IsLockText(text)) return "a kept machine's lock";
  return std::nullopt;
}

}  // namespace

void KeptMachine::SetDirectory(fs::path directory) {
  std::lock_guard lock(mutex_);
  directory_ = std::move(directory);
}

fs::path KeptMachine::Directory() const {
  std::lock_guard lock(mutex_);
  return directory_;
}

fs::path KeptMachine::StateFile(const fs::path& directory) { return directory / "machine.state"; }

fs::path KeptMachine::FreshMark(const fs::path& directory) { return directory / "machine.fresh"; }

std::vector<uint8_t> KeptMachine::FreshMarkOf(std::span<const uint8_t> state) {
  uLong adler = adler32(0L, Z_NULL, 0);
  for (size_t at = 0; at < state.size();) {
    const size_t step = std::min<size_t>(state.size() - at, std::numeric_limits<uInt>::max());
    adler = adler32(adler, state.data() + at, static_cast<uInt>(step));
    at += step;
  }
  char text[kFreshMarkMost];
  const int length = std::snprintf(text, sizeof text, "%s%zu bytes, crc32 %08x adler32 %08x\n", kFreshMarkHead.data(),
                                   state.size(), MachineStateFile::Checksum(state), static_cast<unsigned>(adler));
  return std::vector<uint8_t>(text, text + length);
}

void KeptMachine::SetStartedFresh(bool fresh) {
  std::lock_guard lock(mutex_);
  startedFresh_ = fresh;
}

bool KeptMachine::StartedFresh() const {
  std::lock_guard lock(mutex_);
  return startedFresh_;
}

fs::path KeptMachine::LockFile(const fs::path& directory) { return directory / "machine.lock"; }

fs::path KeptMachine::MachineHolding(const fs::path& file) {
  std::error_code error;
  fs::path entry = fs::absolute(file, error).lexically_normal();
  if (error) return {};
  if (!entry.has_filename()) entry = entry.parent_path();
  // The file is the machine's when it, or a folder it lies in, is an entry of the machine.
  for (; entry.has_relative_path(); entry = entry.parent_path()) {
    const fs::path directory = entry.parent_path();
    if (IsTheMachines(directory, entry) && IsStateDirectory(directory)) return directory;
  }
  return {};
}

std::vector<fs::path> KeptMachine::OwnFiles(const fs::path& directory) {
  std::vector<fs::path> files;
  if (!IsStateDirectory(directory)) return files;
  const auto type = [](const fs::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type();
  };
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsTheMachines(directory, entry->path())) continue;
    if (type(*entry) == fs::file_type::regular) files.push_back(entry->path());
    if (type(*entry) != fs::file_type::directory) continue;
    std::error_code below;
    for (fs::recursive_directory_iterator inner(entry->path(), below), last; !below && inner != last;
         inner.increment(below)) {
      if (type(*inner) == fs::file_type::regular) files.push_back(inner->path());
    }
  }
  return files;
}

std::optional<KeptMachine::AnotherName> KeptMachine::OwnFileByWhatItHolds(const fs::path& file) {
  // Opened without waiting: what stands there may have become a FIFO since it was looked at.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::optional<std::string> holds;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1) {
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size >= SandboxFiles::kLargeFileSize) {
      holds = std::to_string(size) + " bytes, as a file of a kept machine's store does (" +
              std::to_string(SandboxFiles::kLargeFileSize >> 20) +
              " MiB or more; nothing in such a file tells it from another)";
    } else {
      std::vector<uint8_t> bytes(size);
      if (::pread(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())) {
        holds = SmallOwnFileIn(bytes, file.parent_path());
      }
    }
  }
  ::close(descriptor);
  if (!holds) return std::nullopt;
  return AnotherName{static_cast<uint64_t>(info.st_nlink), std::move(*holds)};
}

void KeptMachine::HoldLock(HostFileLock lock) {
  std::lock_guard guard(mutex_);
  lock_ = std::move(lock);
}

std::string KeptMachine::FormerLockNote() const {
  std::lock_guard guard(mutex_);
  return lock_.FormerNote();
}

int KeptMachine::NoteJournalsInLock(std::string_view journals) {
  std::lock_guard guard(mutex_);
  journalsNote_ = journals;
  return lock_.Note(journalsNote_ + makingNote_);
}

int KeptMachine::NoteMakingInLock(std::string_view making) {
  std::lock_guard guard(mutex_);
  makingNote_ = making;
  return lock_.Note(journalsNote_ + makingNote_);
}

std::string KeptMachine::RunName() {
  std::lock_guard guard(mutex_);
  if (runName_.empty()) {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    runName_ = text;
  }
  return runName_;
}

const std::vector<fs::path>& KeptMachine::OutputFolders() {
  static const std::vector<fs::path> folders = {"jobs", "pictures"};
  return folders;
}

void KeptMachine::RememberStoredFiles(std::set<fs::path> files) {
  std::lock_guard lock(mutex_);
  storedFiles_ = std::move(files);
}

std::set<fs::path> KeptMachine::StoredFiles() const {
  std::lock_guard lock(mutex_);
  return storedFiles_;
}

void KeptMachine::RememberPlacedFiles(PlacedFiles placed) {
  std::lock_guard lock(mutex_);
  placed_ = std::move(placed);
}

PlacedFiles KeptMachine::Placed() const {
  std::lock_guard lock(mutex_);
  return placed_;
}

void KeptMachine::RememberState(std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  state_ = std::move(bytes);
}

void KeptMachine::RememberSetAside(fs::path folder, InterruptCleanup::Registration putBack) {
  std::lock_guard lock(mutex_);
  setAside_ = std::move(folder);
  newStart_.reset();
  putBackOnInterrupt_ = std::move(putBack);
}

void KeptMachine::RememberNewStart(NewMachineStart start, InterruptCleanup::Registration removeMade) {
  std::lock_guard lock(mutex_);
  setAside_.clear();
  newStart_ = std::move(start);
  putBackOnInterrupt_ = std::move(removeMade);
}

std::optional<NewMachineStart> KeptMachine::NewStart() const {
  std::lock_guard lock(mutex_);
  return newStart_;
}

bool KeptMachine::HasStartToUndo() const {
  std::lock_guard lock(mutex_);
  return !setAside_.empty() || newStart_.has_value();
}

fs::path KeptMachine::SetAsideFolder() const {
  std::lock_guard lock(mutex_);
  return setAside_;
}

bool KeptMachine::IsRememberedState(std::span<const uint8_t> bytes) const {
  std::lock_guard lock(mutex_);
  return !state_.empty() && std::equal(state_.begin(), state_.end(), bytes.begin(), bytes.end());
}

namespace {

// Starts the machine in a directory this run holds the lock of, as KeepMachineIn does;
// `stateWasThere` tells whether the state file was there before the run waited for the lock.
MachineStateResult StartInHeldDirectory(const fs::path& directory, KeptMachineStart start, bool stateWasThere,
                                        const NewMachineStart& made) {
  const fs::path file = KeptMachine::StateFile(directory);
  const bool loadOnly = start == KeptMachineStart::LoadOnly;
  KeptMachine& kept = Current<KeptMachine>();
  std::error_code error;
  std::string why;
  kept.SetStartedFresh(start == KeptMachineStart::Fresh);
  kept.RememberSetAside({});
  if (start == KeptMachineStart::Fresh) {
    const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
    MachineStateResult cleared = ClearForFreshStart(directory, made);
    if (cleared.ok) kept.SetDirectory(directory);
    return cleared;
  }
  if (!fs::exists(file, error)) {
    // Another run set the machine aside while this one waited for the directory.
    if (loadOnly) {
      return NoMachineIn(directory, stateWasThere ? "it was set aside meanwhile"
                                                  : "the folder holds no " + file.filename().string());
    }
    kept.SetDirectory(directory);
    return NewMachineIn(directory, made);
  }
  HostInputFile::Result read =
      HostInputFile::Read(file, MachineStateFile::kMostBytes, HostInputFile::Rule::RegularFile);
  if (read.refusal == HostInputFile::Refusal::TooLarge) return Refused(file, "it holds " + TooManyBytes(read.size));
  if (read.refusal != HostInputFile::Refusal::None) return Refused(file, "it cannot be read");
  std::vector<uint8_t> bytes = std::move(read.bytes);
  std::optional<MachineImage> image = MachineStateFile::Decode(bytes, why);
  if (!image) return Refused(file, why);
  if (!ResolveStoredFiles(KeptFileStore::Of(directory), *image, why)) return Refused(file, why);
  PlacedFiles placed;
  switch (SandboxFiles::Replace(Current<FileSystem>().SandboxRoot(), image->files, why, placed)) {
    case SandboxFiles::Replaced::Done:
      break;
    case SandboxFiles::Replaced::SourceDamaged:
      return Refused(file, why);
    case SandboxFiles::Replaced::Failed:
      return NotLoaded(file, why);
  }
  // A machine kept before its system folders were made still gets them.
  Current<FileSystem>().MakeSystemFolders();
  // The registry bytes were decoded once already, so this cannot fail.
  (void)RegistryFile::Decode(image->registry, Current<Registry>());
  Current<Spooler>().Replace(std::move(image->spooler));
  kept.SetDirectory(directory);
  kept.RememberStoredFiles(KeptFileStore::Of(directory).FilesOf(image->files));
  kept.RememberPlacedFiles(std::move(placed));
  kept.RememberState(std::move(bytes));
  return {true, "the machine kept in " + directory.string() + " was loaded"};
}

// Makes the directory, unless the run only loads, and takes its lock, telling in `made`
// the folders the run made and whether it made the lock file. A run that made them
// and failed removes them before it gives the lock up: a run that waited for it makes them
// again.
MachineStateResult HoldDirectory(const fs::path& directory, bool loadOnly, bool stateWasThere,
                                 const HostFileLock::WaitNotice& waiting, NewMachineStart& made) {
  const fs::path lockFile = KeptMachine::LockFile(directory);
  std::string why;
  std::error_code error;
  for (int making = 0; making < kMakingsOfTheDirectory; ++making) {
    if (!loadOnly) made.foldersMade = MakeFoldersOf(directory, error);
    if (error) return {false, "cannot make the state directory " + directory.string() + ": " + error.message()};
    std::error_code ignored;
    made.lockFileMade = !fs::exists(fs::symlink_status(lockFile, ignored));
    // Loading only makes nothing in a folder that keeps no machine: without a state file,
    // only a folder a run held before (what a save killed there left is to go) has a lock
    // to take.
    const HostFileLock::WaitNotice tell = making == 0 ? waiting : HostFileLock::WaitNotice();
    HostFileLock lock = loadOnly && !stateWasThere ? HostFileLock::AcquireExisting(lockFile, why, tell)
                                                   : HostFileLock::Acquire(lockFile, why, tell);
    if (lock.Held()) {
      Current<KeptMachine>().HoldLock(std::move(lock));
      return {true, {}};
    }
    if (loadOnly || fs::is_directory(directory, error)) break;
  }
  if (loadOnly && !fs::exists(lockFile, error)) {
    return NoMachineIn(directory, fs::is_directory(directory, error)
                                      ? "the folder holds no " + KeptMachine::StateFile(directory).filename().string()
                                      : "the folder does not exist");
  }
  return {false, "the state directory " + directory.string() + " cannot be used: " + why + OnAReadOnlyMount(directory)};
}

}  // namespace

MachineStateResult KeepMachineIn(const fs::path& directory, KeptMachineStart start,
                                 const HostFileLock::WaitNotice& waiting) {
  if (const std::optional<std::string> why = WhyNoFolderCanBeThere(directory)) {
    return {false, "the state directory " + directory.string() + " cannot keep a machine: " + *why};
  }
  if (const std::optional<std::string> why = StateFolderGuard::WhyNotTaken(directory)) {
    return {false, "the state directory " + directory.string() + " is refused: " + *why};
  }
  const bool loadOnly = start == KeptMachineStart::LoadOnly;
  std::error_code error;
  if (loadOnly && !fs::is_directory(directory, error)) return NoMachineIn(directory, "the folder does not exist");
  const bool stateWasThere = fs::exists(KeptMachine::StateFile(directory), error);
  Current<KeptMachine>().HoldLock(HostFileLock());
  NewMachineStart made;
  if (MachineStateResult held = HoldDirectory(directory, loadOnly, stateWasThere, waiting, made); !held.ok) {
    return held;
  }
  const LeftoversOfDeadWriters leftovers = RemoveLeftoversOfDeadWriters(directory);
  MachineStateResult putBack = PutBackWhatAKilledRunSetAside(directory);
  if (!leftovers.removed.empty()) {
    putBack.message = leftovers.removed + (putBack.message.empty() ? "" : "; " + putBack.message);
  }
  std::vector<std::string> kept = leftovers.kept;
  if (!putBack.notice.empty()) kept.push_back(putBack.notice);
  putBack.notice = Joined(kept, "\n");
  if (!putBack.ok) return putBack;
  MachineStateResult started = StartInHeldDirectory(directory, start, stateWasThere, made);
  if (!putBack.message.empty()) started.message = putBack.message + "; " + started.message;
  started.notice = putBack.notice;
  return started;
}

MachineStateResult SaveKeptMachine() {
  const fs::path directory = Current<KeptMachine>().Directory();
  if (directory.empty()) return {false, "no state directory was named for this machine"};
  // A save is done whole: an interruption waits for it, and the directory keeps either
  // the last save or this one.
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  std::string why;
  bool complete = false;
  const MachineImage image = CurrentImage(why, complete);
  const KeptFileStore store = KeptFileStore::Of(directory);
  KeptMachine& kept = Current<KeptMachine>();
  if (complete) {
    std::set<fs::path> known = kept.StoredFiles();
    known.merge(store.FilesOf(image.files));
    kept.RememberStoredFiles(std::move(known));
  }
  Current<KeptMachineMoves>().Step();
  if (!complete) return {false, "the machine was not saved: " + why};
  if (const int failed = RecordStoreFilesToMake(directory, store, image)) {
    return {false, "the machine was not saved: " + SetAsideRecord::File(directory).string() +
                       " cannot be written: " + std::strerror(failed)};
  }
  if (!StoreLargeFiles(store, image, why)) return {false, "the machine was not saved: " + why};
  const fs::path file = KeptMachine::StateFile(directory);
  std::vector<uint8_t> state = MachineStateFile::Encode(image);
  if (state.size() > MachineStateFile::kMostBytes) {
    return {false, "the machine was not saved: its state would hold " + TooManyBytes(state.size())};
  }
  // What this run loaded (or last saved) is still what the file holds: while the directory
  // is the world's, no other process writes it. A file removed meanwhile is written again.
  std::error_code error;
  if (kept.IsRememberedState(state) && fs::exists(file, error)) {
    return {true, "the machine kept in " + file.string() + " is unchanged"};
  }
  // The mark goes before the state changes and comes after a fresh start's state is
  // written, naming it: a run cut short in between leaves a machine that is set aside, not
  // forgotten.
  const fs::path mark = KeptMachine::FreshMark(directory);
  fs::remove(mark, error);
  if (error) return {false, "the machine was not saved: " + mark.string() + " cannot be removed: " + error.message()};
  Current<KeptMachineMoves>().Step();
  if (int failure = ReplaceMachineFile(directory, file, state)) {
    return {false, "the machine was not saved to " + file.string() + ": " + std::strerror(failure)};
  }
  const std::vector<uint8_t> freshMark = KeptMachine::FreshMarkOf(state);
  kept.RememberState(std::move(state));
  const std::vector<fs::path> unknown = store.KeepOnly(image.files, kept.StoredFiles());
  kept.RememberStoredFiles(store.FilesOf(image.files));
  if (kept.StartedFresh() && ReplaceMachineFile(directory, mark, freshMark) != 0) {
    return {false, "the machine was saved to " + file.string() + ", but " + mark.string() + " cannot be written"};
  }
  // The new machine is kept: a machine set aside for it stays aside, and its journal ends.
  Current<KeptMachineMoves>().Step();
  EndTheJournalOfTheStart(directory);
  return {true, "the machine was saved to " + file.string(), UnknownInTheStore(store, unknown)};
}

MachineStateResult PutBackSetAsideMachine() {
  KeptMachine& kept = Current<KeptMachine>();
  const fs::path directory = kept.Directory();
  const fs::path former = kept.SetAsideFolder();
  const std::optional<NewMachineStart> newStart = kept.NewStart();
  if (directory.empty() || (former.empty() && !newStart)) return {true, "no machine was set aside"};
  const InterruptCleanup::Deferral whole = InterruptCleanup::Defer();
  if (newStart) {
    const PutBackOutcome removed = RemoveWhatTheRunMade(directory, kept.RunName(), *newStart, Steps::OfTheWorld());
    const std::string what = "what the run made in " + directory.string();
    if (!removed.done) return {false, what + " could not all be removed: " + removed.told};
    (void)kept.NoteJournalsInLock({});
    kept.RememberSetAside({});
    return {true, what + " was removed" + (removed.told.empty() ? "" : "; " + removed.told)};
  }
  const PutBackOutcome back = PutBackOwnSetAside(directory, kept.RunName(), Steps::OfTheWorld());
  if (!back.done) {
    return {false, "the machine set aside in " + former.string() + " could not all be put back into " +
                       directory.string() + ": " + back.told};
  }
  (void)kept.NoteJournalsInLock({});
  kept.RememberSetAside({});
  return {true, "the machine set aside in " + former.string() + " was put back into " + directory.string() +
                    (back.told.empty() ? "" : "; " + back.told)};
}

MachineStateResult RecordEntriesToMake(const std::vector<fs::path>& names) {
  KeptMachine& kept = Current<KeptMachine>();
  const fs::path directory = kept.Directory();
  const std::lock_guard lock(journalWrites);
  if (directory.empty() || !kept.HasStartToUndo()) return {true, ""};
  for (const fs::path& name : names) {
    if (!IsOneOf(KeptMachine::OutputFolders(), name)) {
      return {false, name.string() + " is no folder of outputs that a journal of " + directory.string() + " may name"};
    }
  }
  Current<KeptMachineMoves>().Step();
  if (const int failed = RecordMade(directory, names)) {
    return {false, SetAsideRecord::File(directory).string() + " cannot be written: " + std::strerror(failed)};
  }
  return {true, ""};
}

int RecordTemporaryToMake(const fs::path& temporary, const fs::path& target) {
  KeptMachine& kept = Current<KeptMachine>();
  const fs::path directory = kept.Directory();
  const std::lock_guard lock(journalWrites);
  if (directory.empty() || !kept.HasStartToUndo()) return 0;
  const std::optional<fs::path> inside = InAFolderOf(directory, temporary);
  if (!inside || !IsOneOf(KeptMachine::OutputFolders(), inside->parent_path())) return 0;
  Current<KeptMachineMoves>().Step();
  const SetAsideRecord::Made made{*inside, target.filename()};
  return SetAsideRecord::AddMade(directory, {&made, 1});
}

}  // namespace plat
