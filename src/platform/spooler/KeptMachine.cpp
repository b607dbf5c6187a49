#include "platform/spooler/KeptMachine.h"

#include <algorithm>
#include <cstring>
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

fs::path KeptMachine::LockFile(const fs::path& directory) { return directory / "machine.lock"; }

void KeptMachine::HoldLock(HostFileLock lock) {
  std::lock_guard guard(mutex_);
  lock_ = std::move(lock);
}

void KeptMachine::RememberState(std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  state_ = std::move(bytes);
}

bool KeptMachine::IsRememberedState(std::span<const uint8_t> bytes) const {
  std::lock_guard lock(mutex_);
  return !state_.empty() && std::equal(state_.begin(), state_.end(), bytes.begin(), bytes.end());
}

MachineStateResult KeepMachineIn(const fs::path& directory, bool fresh) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return {false, "cannot make the state directory " + directory.string() + ": " + error.message()};
  KeptMachine& kept = Current<KeptMachine>();
  kept.HoldLock(HostFileLock());
  std::string why;
  HostFileLock lock = HostFileLock::Acquire(KeptMachine::LockFile(directory), why);
  if (!lock.Held()) return {false, "the state directory " + directory.string() + " cannot be had: " + why};
  kept.HoldLock(std::move(lock));
  const fs::path file = KeptMachine::StateFile(directory);
  if (fresh) {
    fs::remove(file, error);
    if (error) return {false, "cannot forget the machine kept in " + directory.string() + ": " + error.message()};
  }
  if (!fs::exists(file, error)) {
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
  if (int failure = ReplaceHostFile(file, state)) {
    return {false, "the machine was not saved to " + file.string() + ": " + std::strerror(failure)};
  }
  kept.RememberState(std::move(state));
  store.KeepOnly(image.files);
  return {true, "the machine was saved to " + file.string()};
}

}  // namespace plat
