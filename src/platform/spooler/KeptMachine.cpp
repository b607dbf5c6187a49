#include "platform/spooler/KeptMachine.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/HostFileIo.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/system/World.h"
#include "platform/spooler/KeptFileStore.h"
#include "platform/spooler/MachineStateFile.h"
#include "platform/spooler/Spooler.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

MachineStateResult Refused(const fs::path& file, const std::string& why) {
  return {false, "the machine kept in " + file.string() + " is refused: " + why +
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
  complete = SandboxFiles::Collect(Current<FileSystem>().SandboxRoot(), image.files, why);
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

// Whether an entry of the directory is its own to keep while runs come and go: the lock and
// the machines set aside.
bool IsLasting(const fs::path& directory, const fs::path& entry) {
  return entry == KeptMachine::LockFile(directory) || IsFormerMachine(entry.filename());
}

// The first former-N of the directory that is not there yet.
fs::path FreeFormerFolder(const fs::path& directory) {
  std::error_code error;
  for (int number = 1;; ++number) {
    fs::path folder = directory / (std::string(kFormerPrefix) + std::to_string(number));
    if (!fs::exists(folder, error)) return folder;
  }
}

// Moves the kept machine and everything beside it, but the lock and the machines set aside
// before, into a new former-N folder of the directory; the folder, or an empty path when
// something could not be moved (what was moved then stays in the folder, nothing is lost).
fs::path SetAside(const fs::path& directory, std::string& why) {
  const fs::path folder = FreeFormerFolder(directory);
  std::error_code error;
  fs::create_directory(folder, error);
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (IsLasting(directory, entry->path())) continue;
    fs::rename(entry->path(), folder / name, error);
  }
  if (!error) return folder;
  why = "cannot set the machine kept in " + directory.string() + " aside into " + folder.string() + ": " +
        error.message();
  return {};
}

// Starts anew in the directory: what a run made there since a fresh start is set aside, a
// machine only a fresh start saved is forgotten. Tells which, or why it could not.
MachineStateResult ClearForFreshStart(const fs::path& directory) {
  const fs::path file = KeptMachine::StateFile(directory);
  const fs::path mark = KeptMachine::FreshMark(directory);
  std::error_code error;
  if (!fs::exists(file, error)) return {true, "a new machine will be kept in " + directory.string()};
  if (fs::exists(mark, error)) {
    fs::remove(file, error);
    if (!error) fs::remove(mark, error);
    if (error) return {false, "cannot forget the machine kept in " + directory.string() + ": " + error.message()};
    return {true, "the machine a fresh start left in " + directory.string() +
                      " was forgotten; a new machine will be kept there"};
  }
  std::string why;
  const fs::path former = SetAside(directory, why);
  if (former.empty()) return {false, why};
  Current<KeptMachine>().RememberSetAside(former);
  return {true, "the machine kept in " + directory.string() + " was set aside in " + former.string() +
                    " (--state " + former.string() + " works on it); a new machine will be kept in " +
                    directory.string()};
}

// The new bytes of the state file or of the fresh mark that a save killed before its
// rename left behind. Only a run that holds the directory's lock may call this: no other
// writer is at work then.
void RemoveLeftoversOfDeadWriters(const fs::path& directory) {
  std::vector<fs::path> leftovers;
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (IsReplacementOf(entry->path(), KeptMachine::StateFile(directory)) ||
        IsReplacementOf(entry->path(), KeptMachine::FreshMark(directory))) {
      leftovers.push_back(entry->path());
    }
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, error);
}

MachineStateResult NoMachineIn(const fs::path& directory, const std::string& why) {
  return {false, "no machine is kept in " + directory.string() + ": " + why};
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

void KeptMachine::SetStartedFresh(bool fresh) {
  std::lock_guard lock(mutex_);
  startedFresh_ = fresh;
}

bool KeptMachine::StartedFresh() const {
  std::lock_guard lock(mutex_);
  return startedFresh_;
}

fs::path KeptMachine::LockFile(const fs::path& directory) { return directory / "machine.lock"; }

void KeptMachine::HoldLock(HostFileLock lock) {
  std::lock_guard guard(mutex_);
  lock_ = std::move(lock);
}

void KeptMachine::RememberState(std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  state_ = std::move(bytes);
}

void KeptMachine::RememberSetAside(fs::path folder) {
  std::lock_guard lock(mutex_);
  setAside_ = std::move(folder);
}

fs::path KeptMachine::SetAsideFolder() const {
  std::lock_guard lock(mutex_);
  return setAside_;
}

bool KeptMachine::IsRememberedState(std::span<const uint8_t> bytes) const {
  std::lock_guard lock(mutex_);
  return !state_.empty() && std::equal(state_.begin(), state_.end(), bytes.begin(), bytes.end());
}

MachineStateResult KeepMachineIn(const fs::path& directory, KeptMachineStart start) {
  const fs::path file = KeptMachine::StateFile(directory);
  std::error_code error;
  if (fs::exists(directory, error) && !fs::is_directory(directory, error)) {
    return {false, "the state directory " + directory.string() + " is a file, not a folder"};
  }
  if (start == KeptMachineStart::LoadOnly) {
    if (!fs::is_directory(directory, error)) return NoMachineIn(directory, "the folder does not exist");
    if (!fs::exists(file, error)) return NoMachineIn(directory, "the folder holds no " + file.filename().string());
  }
  fs::create_directories(directory, error);
  if (error) return {false, "cannot make the state directory " + directory.string() + ": " + error.message()};
  KeptMachine& kept = Current<KeptMachine>();
  kept.HoldLock(HostFileLock());
  std::string why;
  HostFileLock lock = HostFileLock::Acquire(KeptMachine::LockFile(directory), why);
  if (!lock.Held()) return {false, "the state directory " + directory.string() + " cannot be had: " + why};
  kept.HoldLock(std::move(lock));
  RemoveLeftoversOfDeadWriters(directory);
  kept.SetStartedFresh(start == KeptMachineStart::Fresh);
  kept.RememberSetAside({});
  if (start == KeptMachineStart::Fresh) {
    MachineStateResult cleared = ClearForFreshStart(directory);
    if (cleared.ok) kept.SetDirectory(directory);
    return cleared;
  }
  if (!fs::exists(file, error)) {
    // Another run set the machine aside while this one waited for the directory.
    if (start == KeptMachineStart::LoadOnly) return NoMachineIn(directory, "it was set aside meanwhile");
    kept.SetDirectory(directory);
    return {true, "a new machine will be kept in " + directory.string()};
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeHostFile(file, bytes)) return Refused(file, "it cannot be read");
  std::optional<MachineImage> image = MachineStateFile::Decode(bytes, why);
  if (!image) return Refused(file, why);
  if (!ResolveStoredFiles(KeptFileStore::Of(directory), *image, why)) return Refused(file, why);
  if (!SandboxFiles::Replace(Current<FileSystem>().SandboxRoot(), image->files, why)) return Refused(file, why);
  // A machine kept before its system folders were made still gets them.
  Current<FileSystem>().MakeSystemFolders();
  // The registry bytes were decoded once already, so this cannot fail.
  (void)RegistryFile::Decode(image->registry, Current<Registry>());
  Current<Spooler>().Replace(std::move(image->spooler));
  kept.SetDirectory(directory);
  kept.RememberState(std::move(bytes));
  return {true, "the machine kept in " + directory.string() + " was loaded"};
}

MachineStateResult SaveKeptMachine() {
  const fs::path directory = Current<KeptMachine>().Directory();
  if (directory.empty()) return {false, "no state directory was named for this machine"};
  std::string why;
  bool complete = false;
  const MachineImage image = CurrentImage(why, complete);
  const KeptFileStore store = KeptFileStore::Of(directory);
  if (!complete || !StoreLargeFiles(store, image, why)) return {false, "the machine was not saved: " + why};
  const fs::path file = KeptMachine::StateFile(directory);
  std::vector<uint8_t> state = MachineStateFile::Encode(image);
  KeptMachine& kept = Current<KeptMachine>();
  // What this run loaded (or last saved) is still what the file holds: while the directory
  // is the world's, no other process writes it. A file removed meanwhile is written again.
  std::error_code error;
  if (kept.IsRememberedState(state) && fs::exists(file, error)) {
    return {true, "the machine kept in " + file.string() + " is unchanged"};
  }
  // The mark goes before the state changes and comes after a fresh start's state is
  // written, so that a run cut short leaves a machine that is set aside, not forgotten.
  const fs::path mark = KeptMachine::FreshMark(directory);
  fs::remove(mark, error);
  if (error) return {false, "the machine was not saved: " + mark.string() + " cannot be removed: " + error.message()};
  if (int failure = ReplaceHostFile(file, state)) {
    return {false, "the machine was not saved to " + file.string() + ": " + std::strerror(failure)};
  }
  kept.RememberState(std::move(state));
  store.KeepOnly(image.files);
  if (kept.StartedFresh() && ReplaceHostFile(mark, {}) != 0) {
    return {false, "the machine was saved to " + file.string() + ", but " + mark.string() + " cannot be written"};
  }
  return {true, "the machine was saved to " + file.string()};
}

MachineStateResult PutBackSetAsideMachine() {
  KeptMachine& kept = Current<KeptMachine>();
  const fs::path directory = kept.Directory();
  const fs::path former = kept.SetAsideFolder();
  if (directory.empty() || former.empty()) return {true, "no machine was set aside"};
  // Everything of the directory but what lasts was made by this run after the set-aside.
  std::vector<fs::path> made;
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsLasting(directory, entry->path())) made.push_back(entry->path());
  }
  for (const fs::path& entry : made) {
    if (!error) fs::remove_all(entry, error);
  }
  for (fs::directory_iterator entry(former, error), end; !error && entry != end; entry.increment(error)) {
    fs::rename(entry->path(), directory / entry->path().filename(), error);
  }
  if (!error) fs::remove(former, error);
  if (error) {
    return {false, "the machine set aside in " + former.string() + " could not all be put back into " +
                       directory.string() + ": " + error.message() + "; what was not moved is still in " +
                       former.string()};
  }
  kept.RememberSetAside({});
  return {true, "the machine set aside in " + former.string() + " was put back into " + directory.string()};
}

}  // namespace plat
